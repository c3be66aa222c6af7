// The checker's worker: runs the WebAssembly check and answers the page's requests (see
// README.md for the protocol). One thread: the check yields between slices of rows, so a
// "cancel" or a request for lines is handled while it runs.

import { loadEngine } from './engine.js';

let engine = null;
let running = false;
/** Set by "cancel", cleared by the next "check" as it arrives, before the run gets going. */
let cancelRequested = false;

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
    cancelRequested = false;
    try {
      await enginePromise;
      const end = await engine.check({ ...message, ...message.files }, {
        cancelRequested: () => cancelRequested,
        started: () => postMessage({ type: 'started' }),
        message: (text) => postMessage({ type: 'message', message: text }),
        progress: (progress) => postMessage({ type: 'progress', ...progress }),
      });
      postMessage({ type: 'ended', ...end });
    } catch (error) {
      postMessage({ type: 'message', message: error.message });
      postMessage({ type: 'ended', outcome: 'stopped', resultsReplaced: false });
    } finally {
      running = false;
    }
  },

  cancel() {
    cancelRequested = true;
  },

  lines({ id, list, first, count }) {
    postMessage({ type: 'lines', id, lines: engine.lines(list, first, count) });
  },

  log({ id, list }) {
    postMessage({ type: 'log', id, blob: engine.logBlob(list) });
  },

  points({ id }) {
    const points = engine.points();
    postMessage({ type: 'points', id, ...points }, [points.x.buffer, points.y.buffer, points.kind.buffer]);
  },

  picture({ id }) {
    const picture = engine.picture();
    postMessage({ type: 'picture', id, ...picture }, [picture.rgba.buffer]);
  },

  pixel({ id, x, y, labels }) {
    postMessage({ type: 'pixel', id, ...engine.pixel(x, y, labels) });
  },

  summary({ id }) {
    postMessage({ type: 'summary', id, json: engine.summaryJson(), checkedArea: engine.checkedArea() });
  },

  definedColours({ id, altitude }) {
    postMessage({ type: 'definedColours', id, colours: engine.definedColours(altitude) });
  },

  replaceColour({ id, ...request }) {
    postMessage({ type: 'replaceColour', id, ...engine.replaceColour(request) });
  },

  repairNearest({ id, ...request }) {
    postMessage({ type: 'repairNearest', id, ...engine.repairNearest(request) });
  },
};

self.addEventListener('message', async ({ data }) => {
  try {
    await requests[data.type](data);
  } catch (error) {
    postMessage({ type: 'error', id: data.id, message: error.message, value: error.value });
  }
});
