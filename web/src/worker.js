// The checker's worker: runs the WebAssembly check and answers the page's requests (see
// README.md for the protocol). One thread: the check yields between slices of rows, so a
// "cancel" or a request for lines is handled while it runs.

import { loadEngine } from './engine.js';

let engine = null;
let running = false;

const enginePromise = loadEngine().then((loaded) => {
  engine = loaded;
  postMessage({ type: 'ready' });
  return loaded;
}, (error) => {
  postMessage({ type: 'failed', message: `The checker could not start: ${error.message}` });
  throw error;
});

const requests = {
  async check(message) {
    if (running) return;
    running = true;
    try {
      await enginePromise;
      const buffers = await readInputs(message.files);
      const end = await engine.check({ ...message, ...buffers }, {
        started: () => postMessage({ type: 'started' }),
        refused: (text) => postMessage({ type: 'refused', message: text }),
        progress: (progress) => postMessage({ type: 'progress', ...progress }),
      });
      if (end) postMessage({ type: 'ended', ...end });
    } catch (error) {
      postMessage({ type: 'refused', message: error.message });
    } finally {
      running = false;
    }
  },

  cancel() {
    engine?.cancel();
  },

  lines({ id, list, first, count }) {
    postMessage({ type: 'lines', id, lines: engine.lines(list, first, count) });
  },

  log({ id, list }) {
    postMessage({ type: 'log', id, blob: new Blob(engine.logChunks(list), { type: 'text/plain' }) });
  },

  points({ id }) {
    const points = engine.points();
    postMessage({ type: 'points', id, ...points }, [points.x.buffer, points.y.buffer, points.kind.buffer]);
  },

  picture({ id }) {
    const picture = engine.picture();
    postMessage({ type: 'picture', id, ...picture }, [picture.rgba.buffer]);
  },

  pixel({ id, x, y }) {
    postMessage({ type: 'pixel', id, ...engine.pixel(x, y) });
  },
};

/** The bytes of the four input files; a file that cannot be read is named in the message. */
async function readInputs(files) {
  const read = async (file) => {
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      throw new Error(`Cannot load ${file.name}: ${error.message}`);
    }
  };
  const [terrain, altitude, altitudeXml, terrainXml] = await Promise.all(
    [files.terrain, files.altitude, files.altitudeXml, files.terrainXml].map(read));
  return { terrain, altitude, altitudeXml, terrainXml,
    names: { terrain: files.terrain.name, altitude: files.altitude.name } };
}

self.addEventListener('message', async ({ data }) => {
  try {
    await requests[data.type](data);
  } catch (error) {
    postMessage({ type: 'error', id: data.id, message: error.message });
  }
});
