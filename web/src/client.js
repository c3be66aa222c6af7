// The page's side of the message protocol with the checker's worker (see README.md): events
// the worker sends on its own go to the handlers; requests get their answer as a promise.

export class CheckerClient {
  constructor(url = 'worker.js') {
    this.worker = new Worker(url, { type: 'module' });
    this.nextId = 1;
    this.waiting = new Map();
    this.handlers = {};
    this.worker.addEventListener('message', (event) => this.received(event.data));
    this.worker.addEventListener('error', (event) => {
      event.preventDefault();
      this.emit({ type: 'failed', message: event.message || 'The checker could not start.' });
    });
  }

  /** Handlers by event type: ready, failed, started, message, progress, ended. */
  on(type, handler) {
    this.handlers[type] = handler;
  }

  emit(message) {
    this.handlers[message.type]?.(message);
  }

  received(message) {
    const waiting = message.id !== undefined ? this.waiting.get(message.id) : undefined;
    if (!waiting) {
      this.emit(message);
      return;
    }
    this.waiting.delete(message.id);
    if (message.type === 'error') waiting.reject(Object.assign(new Error(message.message), { value: message.value }));
    else waiting.resolve(message);
  }

  request(message, transfer = []) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ ...message, id }, transfer);
    });
  }

  check(request) {
    this.worker.postMessage({ type: 'check', ...request });
  }

  cancel() {
    this.worker.postMessage({ type: 'cancel' });
  }

  async lines(list, first, count) {
    return (await this.request({ type: 'lines', list, first, count })).lines;
  }

  async log(list) {
    return (await this.request({ type: 'log', list })).blob;
  }

  points() {
    return this.request({ type: 'points' });
  }

  picture() {
    return this.request({ type: 'picture' });
  }

  pixel(x, y, labels) {
    return this.request({ type: 'pixel', x, y, labels });
  }

  /** {json, checkedArea}: the summary as mapvet-check --summary json prints it, the rectangle. */
  summary() {
    return this.request({ type: 'summary' });
  }

  async definedColours(altitude) {
    return (await this.request({ type: 'definedColours', altitude })).colours;
  }

  replaceColour(request) {
    return this.request({ type: 'replaceColour', ...request });
  }

  repairNearest(request) {
    return this.request({ type: 'repairNearest', ...request });
  }
}
