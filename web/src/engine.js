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
    module.host = {
      started: () => {
        resultsReplaced = true;
        events.started();
      },
      message: (json) => events.message(JSON.parse(json)),
      progress: (position) => events.progress({
        position,
        unmatched: this.lineCount('unmatched'),
        critical: this.lineCount('critical'),
      }),
      cancelRequested: events.cancelRequested,
      wantsYield: () => performance.now() - lastYield >= YieldInterval,
      yieldNow: async () => {
        await nextTask();
        lastYield = performance.now();
      },
    };
    const outcome = await module.ccall('mv_check', 'number',
      ['string', 'string', 'string', 'string', 'string', 'string', 'string', 'number', 'number'],
      [paths.terrain, paths.altitude, paths.definitions, request.x1, request.y1, request.x2,
        request.y2, request.checkGroups ? 1 : 0, request.rockAsMountain ? 1 : 0], { async: true });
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
    const module = this.module;
    const available = Math.max(0, Math.min(count, this.lineCount(list) - first));
    if (available === 0) return [];
    const pointer = module._mv_format_lines(Lists[list], first, available);
    const text = this.decoder.decode(module.HEAPU8.subarray(pointer, pointer + module._mv_text_size()));
    return text.split('\n');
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
    if (!pointer) throw new Error(module.UTF8ToString(module._mv_text()));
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
    const module = this.module;
    const pointer = module.ccall('mv_pixel', 'number', ['number', 'number', 'string', 'string'],
      [x, y, labels.terrain, labels.altitude]);
    const [terrain, altitude, status] = this.decoder
      .decode(module.HEAPU8.subarray(pointer, pointer + module._mv_text_size())).split('\n');
    return { terrain: Number(terrain), altitude: Number(altitude), status };
  }
}
