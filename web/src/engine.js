// The worker's hold on the WebAssembly checker (mapvet-engine.mjs, built from web/wasm/): it
// lays the picked files into the module's file system without copying them (WORKERFS reads a
// file's bytes when the check reads them), runs the check, and reads lines, logs, points,
// the picture and single pixels out of the module's memory.

import createModule from './mapvet-engine.mjs';

const InputFolder = '/input';
const Lists = { unmatched: 0, critical: 1 };
const Outcomes = ['notRun', 'refused', 'stopped', 'cancelled', 'finished'];
/** At most this long between two passes through the worker's messages, in milliseconds. */
const YieldInterval = 15;

/** The bytes of a bitmap read at once. */
const ReadBlockBytes = 4 << 20;

/**
 * Serves the reads of files under WORKERFS faster than WORKERFS does. It reads each call with
 * FileReaderSync, which moves about 250 MB/s here and costs about two milliseconds a call: the
 * check's reads of a few hundred kilobytes took 1.5 s on the largest map. Blob.arrayBuffer()
 * reads a whole file at several times that speed, so the bitmaps are read whole before the
 * check and let go after it; every other read (the map view's picture, single pixels) goes in
 * blocks of 4 MB, in the direction the reads go (a bitmap stored bottom-up is read from its end).
 */
class BlockReader {
  constructor(WORKERFS) {
    this.WORKERFS = WORKERFS;
    /** The bytes of files read whole, by their File. */
    this.held = new Map();
    const reader = this;
    WORKERFS.stream_ops.read = function read(stream, buffer, offset, length, position) {
      return reader.read(stream.node, buffer, offset, length, position);
    };
  }

  /**
   * Reads the files whole, for the reads to come. A file that cannot be read so (gone, too
   * large) is read in blocks instead, where the check tells what fails.
   */
  async hold(files) {
    const contents = await Promise.allSettled(files.map((file) => file.arrayBuffer()));
    files.forEach((file, index) => {
      if (contents[index].status === 'fulfilled') this.held.set(file, new Uint8Array(contents[index].value));
    });
  }

  release() {
    this.held.clear();
  }

  read(node, buffer, offset, wanted, position) {
    if (position >= node.size) return 0;
    const length = Math.min(wanted, node.size - position);
    const held = this.held.get(node.contents);
    if (held) {
      buffer.set(held.subarray(position, position + length), offset);
      return length;
    }
    if (length >= ReadBlockBytes) {
      buffer.set(this.readNow(node, position, length), offset);
      return length;
    }
    const blocks = node.blocks ??= { current: null, previous: null };
    // A read may span two blocks.
    for (let done = 0; done < length;) {
      const at = position + done;
      const block = blockAt(blocks, at) ?? this.readBlock(node, blocks, at, length - done);
      const from = at - block.start;
      const count = Math.min(length - done, block.bytes.length - from);
      // A file cut short meanwhile: the reader tells a short read.
      if (count <= 0) return done;
      buffer.set(block.bytes.subarray(from, from + count), offset + done);
      done += count;
    }
    return length;
  }

  /** Reads the block that holds position … position + length − 1 now, in the reads' direction. */
  readBlock(node, blocks, position, length) {
    const backward = blocks.current !== null && position < blocks.current.start;
    const start = backward ? Math.max(0, position + length - ReadBlockBytes) : position;
    blocks.previous = blocks.current;
    blocks.current = { start, bytes: this.readNow(node, start, ReadBlockBytes) };
    return blocks.current;
  }

  readNow(node, start, length) {
    const slice = node.contents.slice(start, Math.min(node.size, start + length));
    return new Uint8Array(this.WORKERFS.reader.readAsArrayBuffer(slice));
  }
}

function holds(block, position) {
  return block !== null && position >= block.start && position < block.start + block.bytes.length;
}

/** The block that holds the byte at position: the current one or the one before it. */
function blockAt(blocks, position) {
  if (holds(blocks.current, position)) return blocks.current;
  return holds(blocks.previous, position) ? blocks.previous : null;
}

export async function loadEngine() {
  return new Engine(await createModule());
}

/** A promise that resolves after the messages already waiting have been handled. */
function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
}

class Engine {
  constructor(module) {
    this.module = module;
    this.mounted = false;
    this.decoder = new TextDecoder();
    this.blockReader = new BlockReader(module.FS.filesystems.WORKERFS);
  }

  /**
   * Runs a check; events: cancelRequested() → boolean, started(), message(value),
   * progress({position, unmatched, critical}).
   */
  async check(request, events) {
    const module = this.module;
    const paths = this.mount(request);
    const started = performance.now();
    let lastYield = started;
    let resultsReplaced = false;
    // The check tells its progress after every row; the page hears it at the pauses only, for
    // every message costs the page a layout of its lists.
    let position = -1;
    let toldPosition = -1;
    const tellProgress = () => {
      if (position === toldPosition) return;
      toldPosition = position;
      events.progress({
        position,
        unmatched: this.lineCount('unmatched'),
        critical: this.lineCount('critical'),
      });
    };
    module.host = {
      started: () => {
        resultsReplaced = true;
        events.started();
      },
      message: (json) => events.message(JSON.parse(json)),
      progress: (reached) => {
        position = reached;
      },
      cancelRequested: events.cancelRequested,
      wantsYield: () => performance.now() - lastYield >= YieldInterval,
      yieldNow: async () => {
        tellProgress();
        await nextTask();
        lastYield = performance.now();
      },
    };
    let outcome;
    try {
      await this.blockReader.hold([request.terrain, request.altitude]);
      outcome = await module.ccall('mv_check', 'number',
        ['string', 'string', 'string', 'string', 'string', 'string', 'string', 'number', 'number'],
        [paths.terrain, paths.altitude, paths.definitions, request.x1, request.y1, request.x2,
          request.y2, request.checkGroups ? 1 : 0, request.rockAsMountain ? 1 : 0], { async: true });
    } finally {
      this.blockReader.release();
    }
    tellProgress();
    return {
      outcome: Outcomes[outcome],
      resultsReplaced,
      seconds: (performance.now() - started) / 1000,
      pixelsChecked: module._mv_pixels_checked(),
      unmatched: this.lineCount('unmatched'),
      critical: this.lineCount('critical'),
      points: module._mv_point_count(),
    };
  }

  /** Puts the four files under /input, each bitmap in a folder of its own, named as picked. */
  mount({ terrain, altitude, altitudeXml, terrainXml }) {
    const FS = this.module.FS;
    if (this.mounted) {
      this.module._mv_release_inputs();
      for (const folder of ['terrain', 'altitude', 'definitions']) FS.unmount(`${InputFolder}/${folder}`);
    } else {
      FS.mkdir(InputFolder);
      for (const folder of ['terrain', 'altitude', 'definitions']) FS.mkdir(`${InputFolder}/${folder}`);
      FS.chdir(InputFolder);
    }
    const WORKERFS = FS.filesystems.WORKERFS;
    FS.mount(WORKERFS, { blobs: [{ name: terrain.name, data: terrain }] }, `${InputFolder}/terrain`);
    FS.mount(WORKERFS, { blobs: [{ name: altitude.name, data: altitude }] }, `${InputFolder}/altitude`);
    FS.mount(WORKERFS, {
      blobs: [{ name: 'Altitude.xml', data: altitudeXml }, { name: 'Terrain.xml', data: terrainXml }],
    }, `${InputFolder}/definitions`);
    this.mounted = true;
    return { terrain: `terrain/${terrain.name}`, altitude: `altitude/${altitude.name}`, definitions: 'definitions' };
  }

  lineCount(list) {
    return this.module._mv_line_count(Lists[list]);
  }

  /** Lines first … first + count − 1 of a list, as the page shows them. */
  lines(list, first, count) {
    const available = Math.max(0, Math.min(count, this.lineCount(list) - first));
    if (available === 0) return [];
    this.module._mv_format_lines(Lists[list], first, available);
    return this.text().split('\n');
  }

  /**
   * A list's log, the bytes the desktop program writes. It is made in pieces of a few
   * megabytes, folded into the blob as they come, so that a log of more than a gigabyte goes
   * to the browser's blob store and not all into the worker's memory at once.
   */
  logBlob(list) {
    const module = this.module;
    const count = this.lineCount(list);
    let blob = new Blob([], { type: 'text/plain' });
    let pieces = [];
    for (let first = 0; first < count;) {
      first = module._mv_log_chunk(Lists[list], first);
      const pointer = module._mv_text();
      pieces.push(module.HEAPU8.slice(pointer, pointer + module._mv_text_size()));
      if (pieces.length === 8 || first >= count) {
        blob = new Blob([blob, ...pieces], { type: 'text/plain' });
        pieces = [];
      }
    }
    return blob;
  }

  /** The points in list order: x, y and kind (1 unmatched, 2 critical), as typed arrays. */
  points() {
    const module = this.module;
    const count = module._mv_point_count();
    const x = new Int32Array(count);
    const y = new Int32Array(count);
    const kind = new Uint8Array(count);
    const block = 1 << 20;
    for (let first = 0; first < count; first += block) {
      const n = Math.min(block, count - first);
      module._mv_fill_points(first, n);
      // Growth of the memory replaces its views, so they are looked up after every call.
      x.set(new Int32Array(module.HEAP32.buffer, module._mv_points_x(), n), first);
      y.set(new Int32Array(module.HEAP32.buffer, module._mv_points_y(), n), first);
      kind.set(new Uint8Array(module.HEAPU8.buffer, module._mv_points_kind(), n), first);
    }
    return { x, y, kind };
  }

  /** The terrain bitmap of the last run as RGBA, opaque. */
  picture() {
    const module = this.module;
    const pointer = module._mv_picture();
    if (!pointer) throw new Error(this.text());
    const width = module._mv_picture_width();
    const height = module._mv_picture_height();
    const rgba = new Uint8ClampedArray(module.HEAPU8.slice(pointer, pointer + width * height * 4).buffer);
    module._mv_release_picture();
    return { width, height, rgba };
  }

  /** The text the module's last call left in mv_text(). */
  text() {
    const module = this.module;
    const pointer = module._mv_text();
    return this.decoder.decode(module.HEAPU8.subarray(pointer, pointer + module._mv_text_size()));
  }

  /** The last run's summary, the bytes mapvet-check --summary json prints. */
  summaryJson() {
    this.module._mv_summary_json();
    return this.text();
  }

  /** The rectangle the last run checked, {left, top, right, bottom}, or null. */
  checkedArea() {
    this.module._mv_checked_area();
    return JSON.parse(this.text());
  }

  /** The colours a bitmap's definitions define ({r, g, b, name}), the reserved green left out. */
  definedColours(altitude) {
    this.module._mv_defined_colours(altitude ? 1 : 0);
    return JSON.parse(this.text());
  }

  /**
   * A copy of the last run's terrain or altitude bitmap with one colour replaced, in the checked
   * rectangle or everywhere: {pixels, blob}.
   */
  replaceColour({ altitude, from, to, checkedOnly }) {
    const pixels = this.module._mv_replace_colour(altitude ? 1 : 0, from, to, checkedOnly ? 1 : 0);
    if (pixels < 0) throw this.refusal();
    return { pixels, blob: this.repairedCopy() };
  }

  /**
   * A copy of the last run's terrain or altitude bitmap with each undefined colour at most
   * distance from a defined one replaced by the nearest: {fixes: [{from, to, distance, pixels}],
   * blob}.
   */
  repairNearest({ altitude, distance }) {
    if (!this.module._mv_repair_nearest(altitude ? 1 : 0, distance)) throw this.refusal();
    return { fixes: JSON.parse(this.text()), blob: this.repairedCopy() };
  }

  /** The core's message in mv_text() as an error that carries the message's value. */
  refusal() {
    const value = JSON.parse(this.text());
    return Object.assign(new Error(value.english), { value });
  }

  /** The copy the last repair made, as a blob; the module lets go of its bytes. */
  repairedCopy() {
    const module = this.module;
    const pointer = module._mv_bytes();
    const bytes = module.HEAPU8.slice(pointer, pointer + module._mv_bytes_size());
    module._mv_release_bytes();
    return new Blob([bytes], { type: 'image/bmp' });
  }

  /**
   * Both colours of a pixel of the last run's bitmaps and the line that names them
   * ("x, y    terrain R,G,B name    altitude R,G,B name", with the labels given).
   */
  pixel(x, y, labels) {
    this.module.ccall('mv_pixel', 'number', ['number', 'number', 'string', 'string'],
      [x, y, labels.terrain, labels.altitude]);
    const [terrain, altitude, status] = this.text().split('\n');
    return { terrain: Number(terrain), altitude: Number(altitude), status };
  }
}
