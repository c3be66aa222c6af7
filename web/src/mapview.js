// The map view: the terrain bitmap with every reported point painted in the colour of its
// kind, zoomed from "fit" to 500 % with crisp pixels, panned by dragging, the wheel or the
// keys. Below 100 % each point is drawn as a 3 × 3 marker in the view so single pixels stay
// visible; the picture itself holds only the painted points.

import { tr } from './i18n.js';

export const MaxZoom = 500;
const PanStep = 50;
const MarkerSize = 3;

/** The pixel a report line names ("12, 34 - (…"), or null for header and count lines. */
export function pixelOfLine(text) {
  const match = /^(-?\d+), (-?\d+) - \(/.exec(text ?? '');
  return match ? { x: Number(match[1]), y: Number(match[2]) } : null;
}

/** Column and row from a typed text such as "12, 34" or "12 34", or null. */
export function parseColumnRow(text) {
  const numbers = text.split(/[^0-9-]+/).filter(Boolean);
  if (numbers.length !== 2 || !numbers.every((n) => /^-?\d+$/.test(n))) return null;
  return { x: Number(numbers[0]), y: Number(numbers[1]) };
}

function rgbOf(colour) {
  return [colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff];
}

export class MapView {
  constructor(elements, client, showMessage) {
    this.elements = elements;
    this.client = client;
    this.showMessage = showMessage;
    this.canvas = elements.canvas;
    this.context = this.canvas.getContext('2d');
    this.picture = null;
    this.zoom = 100;
    this.centre = { x: 0, y: 0 };
    this.outlined = null;
    this.stepIndex = -1;
    this.wire();
  }

  wire() {
    const { canvas, zoom } = this.elements;
    zoom.addEventListener('input', () => this.setZoom(Number(zoom.value)));
    this.elements.fit.addEventListener('click', () => this.setZoom(this.fitZoom));
    this.elements.actualSize.addEventListener('click', () => this.setZoom(100));
    this.elements.next.addEventListener('click', () => this.step(1));
    this.elements.previous.addEventListener('click', () => this.step(-1));
    this.elements.goTo.addEventListener('submit', (event) => {
      event.preventDefault();
      this.goTo(this.elements.goToText.value);
    });
    canvas.addEventListener('pointerdown', (event) => this.startDrag(event));
    canvas.addEventListener('pointermove', (event) => this.pointerMoved(event));
    canvas.addEventListener('pointerup', () => { this.drag = null; });
    canvas.addEventListener('wheel', (event) => this.wheel(event), { passive: false });
    canvas.addEventListener('keydown', (event) => this.key(event));
    new ResizeObserver(() => this.resize()).observe(canvas);
    document.addEventListener('languagechange-page', () => this.showStepPosition());
  }

  get open() {
    return !this.elements.section.hidden;
  }

  /**
   * Shows a run's result: the terrain picture (RGBA) and the points, painted in list order
   * in the colours given for unmatched (kind 1) and critical (every other kind) points.
   */
  async show({ width, height, rgba }, points, colours) {
    const painted = new ImageData(rgba, width, height);
    const kinds = new Uint8Array(width * height);
    const colourOf = { 1: rgbOf(colours.unmatched), 2: rgbOf(colours.critical) };
    const { x, y, kind } = points;
    for (let i = 0; i < x.length; i += 1) {
      if (x[i] < 0 || y[i] < 0 || x[i] >= width || y[i] >= height) continue;
      const pixel = y[i] * width + x[i];
      const [r, g, b] = colourOf[kind[i] === 1 ? 1 : 2];
      rgba[pixel * 4] = r;
      rgba[pixel * 4 + 1] = g;
      rgba[pixel * 4 + 2] = b;
      rgba[pixel * 4 + 3] = 255;
      // Bits: 1 an unmatched point, 2 one critical point, 4 a second one.
      kinds[pixel] |= kind[i] === 1 ? 1 : (kinds[pixel] & 2 ? 4 : 2);
    }
    this.picture = { width, height, bitmap: await createImageBitmap(painted) };
    this.points = points;
    this.colours = colours;
    this.kinds = kinds;
    this.stepIndex = -1;
    this.outlined = null;
    this.elements.section.hidden = false;
    document.body.classList.add('map-open');
    this.resize();
    this.centre = { x: width / 2, y: height / 2 };
    this.setZoom(this.fitZoom);
    this.showStepPosition();
    this.canvas.focus();
  }

  close() {
    this.elements.section.hidden = true;
    document.body.classList.remove('map-open');
    this.picture?.bitmap.close();
    this.picture = null;
    this.points = null;
    this.kinds = null;
  }

  /** The zoom at which the whole picture fits the view, at least 1 %. */
  get fitZoom() {
    if (!this.picture) return 100;
    const { clientWidth, clientHeight } = this.canvas;
    const fit = Math.min(clientWidth / this.picture.width, clientHeight / this.picture.height);
    return Math.max(1, Math.min(MaxZoom, Math.floor(fit * 100)));
  }

  resize() {
    const ratio = window.devicePixelRatio || 1;
    this.canvas.width = Math.round(this.canvas.clientWidth * ratio);
    this.canvas.height = Math.round(this.canvas.clientHeight * ratio);
    this.elements.zoom.min = String(this.fitZoom);
    this.draw();
  }

  setZoom(percent) {
    this.zoom = Math.min(MaxZoom, Math.max(this.fitZoom, Math.round(percent)));
    this.elements.zoom.value = String(this.zoom);
    this.elements.zoomValue.textContent = `${this.zoom} %`;
    this.draw();
  }

  /** Picture pixels per CSS pixel of the view, and the picture point at the view's corner. */
  get viewOrigin() {
    const scale = this.zoom / 100;
    return {
      scale,
      left: this.centre.x - this.canvas.clientWidth / 2 / scale,
      top: this.centre.y - this.canvas.clientHeight / 2 / scale,
    };
  }

  draw() {
    const context = this.context;
    const ratio = window.devicePixelRatio || 1;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, this.canvas.width, this.canvas.height);
    if (!this.picture) return;
    const { scale, left, top } = this.viewOrigin;
    context.imageSmoothingEnabled = false;
    context.setTransform(scale * ratio, 0, 0, scale * ratio, -left * scale * ratio,
      -top * scale * ratio);
    context.drawImage(this.picture.bitmap, 0, 0);
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    if (this.zoom < 100) this.drawMarkers(scale, left, top);
    if (this.outlined) this.drawOutline(scale, left, top);
  }

  /** 3 × 3 markers, one per view pixel that holds points, in the colour of the last one. */
  drawMarkers(scale, left, top) {
    const width = this.canvas.clientWidth;
    const height = this.canvas.clientHeight;
    const cells = new Uint8Array(width * height);
    const { x, y, kind } = this.points;
    for (let i = 0; i < x.length; i += 1) {
      const vx = Math.floor((x[i] - left + 0.5) * scale);
      const vy = Math.floor((y[i] - top + 0.5) * scale);
      if (vx >= 0 && vy >= 0 && vx < width && vy < height)
        cells[vy * width + vx] = kind[i] === 1 ? 1 : 2;
    }
    const fills = { 1: this.cssColour(this.colours.unmatched), 2: this.cssColour(this.colours.critical) };
    for (let cell = 0; cell < cells.length; cell += 1) {
      if (!cells[cell]) continue;
      this.context.fillStyle = fills[cells[cell]];
      this.context.fillRect((cell % width) - 1, Math.floor(cell / width) - 1, MarkerSize, MarkerSize);
    }
  }

  drawOutline(scale, left, top) {
    const size = Math.max(scale, 1);
    this.context.strokeStyle = '#ff0000';
    this.context.lineWidth = 2;
    this.context.strokeRect((this.outlined.x - left) * scale - 3, (this.outlined.y - top) * scale - 3,
      size + 6, size + 6);
  }

  cssColour(colour) {
    const [r, g, b] = rgbOf(colour);
    return `rgb(${r} ${g} ${b})`;
  }

  /** Centres a pixel at a zoom, outlined in the view. */
  centreOn(pixel, zoom = this.zoom) {
    this.centre = { x: pixel.x + 0.5, y: pixel.y + 0.5 };
    this.outlined = pixel;
    this.setZoom(zoom);
  }

  /** Shows the pixel of a report line at 500 % and continues stepping from it. */
  showPixel(pixel) {
    this.centreOn(pixel, MaxZoom);
    this.stepFrom(pixel);
  }

  stepFrom(pixel) {
    const { x, y } = this.points;
    for (let i = 0; i < x.length; i += 1) {
      if (x[i] === pixel.x && y[i] === pixel.y) {
        this.stepIndex = i;
        break;
      }
    }
    this.showStepPosition();
  }

  /** The next or previous point in list order, round at either end, passing over a repeated
      entry of the same pixel. */
  step(direction) {
    const { x, y } = this.points ?? { x: [] };
    const count = x.length;
    if (count === 0) return;
    let index = this.stepIndex < 0 ? (direction > 0 ? -1 : 0) : this.stepIndex;
    const from = index;
    do {
      index = (index + direction + count) % count;
    } while (from >= 0 && index !== from && x[index] === x[from] && y[index] === y[from]);
    this.stepIndex = index;
    this.centreOn({ x: x[index], y: y[index] });
    this.showStepPosition();
  }

  showStepPosition() {
    const count = this.points?.x.length ?? 0;
    this.elements.stepPosition.textContent = this.stepIndex >= 0
      ? tr('%1 / %2', (this.stepIndex + 1).toLocaleString(), count.toLocaleString())
      : `${count.toLocaleString()}`;
  }

  goTo(text) {
    if (!this.picture) return;
    const pixel = parseColumnRow(text);
    const { width, height } = this.picture;
    if (!pixel || pixel.x < 0 || pixel.y < 0 || pixel.x >= width || pixel.y >= height) {
      this.showMessage(tr('"%1" is no pixel of the picture: give a column and a row inside %2 x %3.',
        text, width, height));
      return;
    }
    this.centreOn(pixel);
    this.stepFrom(pixel);
  }

  pan(dx, dy) {
    const scale = this.zoom / 100;
    this.centre = { x: this.centre.x + dx / scale, y: this.centre.y + dy / scale };
    this.clampCentre();
    this.draw();
  }

  clampCentre() {
    if (!this.picture) return;
    this.centre.x = Math.min(Math.max(this.centre.x, 0), this.picture.width);
    this.centre.y = Math.min(Math.max(this.centre.y, 0), this.picture.height);
  }

  startDrag(event) {
    this.canvas.focus();
    this.outlined = null;
    this.drag = { x: event.clientX, y: event.clientY };
    this.canvas.setPointerCapture(event.pointerId);
  }

  pointerMoved(event) {
    if (this.drag) {
      this.pan(this.drag.x - event.clientX, this.drag.y - event.clientY);
      this.drag = { x: event.clientX, y: event.clientY };
    }
    this.showPointer(event.offsetX, event.offsetY);
  }

  wheel(event) {
    event.preventDefault();
    if (event.ctrlKey) {
      const rect = this.canvas.getBoundingClientRect();
      this.zoomAround(event.clientX - rect.left, event.clientY - rect.top,
        event.deltaY < 0 ? 1.25 : 0.8);
    } else if (event.shiftKey) {
      this.pan(Math.sign(event.deltaY) * PanStep, 0);
    } else {
      this.pan(event.deltaX, event.deltaY);
    }
  }

  /** Zooms by a factor keeping the picture point under (vx, vy) where it is. */
  zoomAround(vx, vy, factor) {
    const before = this.viewOrigin;
    const point = { x: before.left + vx / before.scale, y: before.top + vy / before.scale };
    this.setZoom(this.zoom * factor);
    const scale = this.zoom / 100;
    this.centre = {
      x: point.x - vx / scale + this.canvas.clientWidth / 2 / scale,
      y: point.y - vy / scale + this.canvas.clientHeight / 2 / scale,
    };
    this.clampCentre();
    this.draw();
  }

  key(event) {
    const pans = { ArrowLeft: [-PanStep, 0], ArrowRight: [PanStep, 0], ArrowUp: [0, -PanStep], ArrowDown: [0, PanStep] };
    if (event.key in pans && !event.ctrlKey) this.pan(...pans[event.key]);
    else if (event.ctrlKey && event.key === '0') this.setZoom(this.fitZoom);
    else if (event.ctrlKey && event.key === '1') this.setZoom(100);
    else if (event.ctrlKey && (event.key === '+' || event.key === '=')) this.setZoom(this.zoom * 1.25);
    else if (event.ctrlKey && event.key === '-') this.setZoom(this.zoom * 0.8);
    else return;
    event.preventDefault();
  }

  /** The status line for the picture pixel under a view point. */
  async showPointer(vx, vy) {
    if (!this.picture) return;
    const { scale, left, top } = this.viewOrigin;
    const x = Math.floor(left + vx / scale);
    const y = Math.floor(top + vy / scale);
    const status = this.elements.status;
    if (x < 0 || y < 0 || x >= this.picture.width || y >= this.picture.height) {
      status.textContent = '';
      return;
    }
    this.pointerPixel = { x, y };
    const answer = await this.client.pixel(x, y, { terrain: tr('terrain'), altitude: tr('altitude') });
    if (this.pointerPixel.x !== x || this.pointerPixel.y !== y || !this.kinds) return;
    status.textContent = this.statusLine(x, y, answer);
  }

  /** The core's line for the pixel, then the kinds of fault painted there. */
  statusLine(x, y, { altitude, status }) {
    const bits = this.kinds[y * this.picture.width + x];
    // A "Wrong Z 35" pixel has its own line beside the line of its colour pair.
    const wrongZ = (bits & 2) && altitude === 0x009900;
    const critical = (bits & 4) || ((bits & 2) && !wrongZ);
    const kinds = [];
    if (critical) kinds.push(tr('critical'));
    if (wrongZ) kinds.push('Wrong Z 35');
    if (bits & 1) kinds.push(tr('unmatched'));
    return `${status}    ${kinds.length ? kinds.join(', ') : tr('no fault')}`;
  }
}
