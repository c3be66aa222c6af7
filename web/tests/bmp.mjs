// Small 24-bit BMP files made in the test, for sizes and colours the demo map does not have.

/** A bottom-up 24-bit BMP of the size, each pixel's [r, g, b] given by colourAt(x, y). */
export function bmp24(width, height, colourAt) {
  const rowSize = Math.ceil((width * 3) / 4) * 4;
  const data = Buffer.alloc(54 + rowSize * height);
  data.write('BM', 0, 'latin1');
  data.writeUInt32LE(data.length, 2);
  data.writeUInt32LE(54, 10);
  data.writeUInt32LE(40, 14);
  data.writeInt32LE(width, 18);
  data.writeInt32LE(height, 22);
  data.writeUInt16LE(1, 26);
  data.writeUInt16LE(24, 28);
  data.writeUInt32LE(rowSize * height, 34);
  for (let y = 0; y < height; y += 1) {
    const row = 54 + (height - 1 - y) * rowSize;
    for (let x = 0; x < width; x += 1) {
      const [r, g, b] = colourAt(x, y);
      data[row + 3 * x] = b;
      data[row + 3 * x + 1] = g;
      data[row + 3 * x + 2] = r;
    }
  }
  return data;
}
