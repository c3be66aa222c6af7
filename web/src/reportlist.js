// A read-only list of report lines that may hold tens of millions of lines. Only the lines in
// view exist as elements; their texts are asked of a source in blocks when they come into view.
//
// Browsers draw no element taller than about 33.5 million pixels, so the scroll range is scaled:
// the list keeps its top line as a fractional line index of its own and maps it to the scroll
// bar's position and back. Keys and the wheel move the top line; dragging the scroll bar moves
// it in proportion.

const BlockSize = 256;
const KeptBlocks = 64;
/** The tallest scroll range the list asks for, well below the browsers' limits. */
const MaxScrollHeight = 8_000_000;
export const MaxCopiedLines = 1_000_000;

export class ReportList {
  /**
   * @param element the empty element that becomes the list
   * @param source {fetchLines(first, count) → Promise<string[]>}
   */
  constructor(element, source) {
    this.element = element;
    this.source = source;
    this.count = 0;
    this.top = 0;
    this.autoscroll = false;
    this.anchor = -1;
    this.current = -1;
    this.generation = 0;
    this.blocks = new Map();
    this.pending = new Set();
    this.lineHeight = 18;
    this.onActivate = () => {};
    this.onCurrentChange = () => {};
    this.onCopy = () => {};
    this.build();
  }

  build() {
    const list = this.element;
    list.setAttribute('role', 'listbox');
    list.setAttribute('aria-multiselectable', 'true');
    list.tabIndex = 0;
    this.spacer = document.createElement('div');
    this.spacer.className = 'report-spacer';
    this.rows = document.createElement('div');
    this.rows.className = 'report-rows';
    this.rows.setAttribute('role', 'presentation');
    this.spacer.append(this.rows);
    list.append(this.spacer);
    this.idPrefix = `${list.id}-line-`;

    list.addEventListener('scroll', () => this.scrolled());
    list.addEventListener('wheel', (event) => this.wheel(event), { passive: false });
    list.addEventListener('keydown', (event) => this.key(event));
    list.addEventListener('mousedown', (event) => this.press(event));
    list.addEventListener('dblclick', (event) => {
      const line = this.lineAt(event);
      if (line >= 0) this.onActivate(line);
    });
    new ResizeObserver(() => this.layout()).observe(list);
  }

  /** Lines that fit in the view, the last one possibly cut. */
  get visibleLines() {
    return Math.max(1, this.element.clientHeight / this.lineHeight);
  }

  get maxTop() {
    return Math.max(0, this.count - Math.floor(this.visibleLines));
  }

  get scrollHeight() {
    return Math.min(this.count * this.lineHeight, MaxScrollHeight);
  }

  /** Empties the list for a new run; lines asked for earlier are dropped when they come. */
  clear() {
    this.generation += 1;
    this.blocks.clear();
    this.pending.clear();
    this.count = 0;
    this.top = 0;
    this.anchor = this.current = -1;
    this.layout();
    this.onCurrentChange(-1);
  }

  /** The list now holds count lines; the last block may have grown. */
  setCount(count) {
    if (count === this.count) return;
    const lastBlock = Math.floor(this.count / BlockSize);
    this.blocks.delete(lastBlock);
    this.count = count;
    if (this.autoscroll) this.top = this.maxTop;
    this.layout();
  }

  setAutoscroll(on) {
    this.autoscroll = on;
  }

  layout() {
    this.spacer.style.height = `${this.scrollHeight}px`;
    this.rows.style.height = `${this.element.clientHeight}px`;
    this.top = Math.min(Math.max(0, this.top), this.maxTop);
    this.placeScrollBar();
    this.render();
  }

  placeScrollBar() {
    const range = this.scrollHeight - this.element.clientHeight;
    const position = this.maxTop > 0 ? Math.round((this.top / this.maxTop) * range) : 0;
    this.expectedScrollTop = position;
    if (Math.abs(this.element.scrollTop - position) >= 1) this.element.scrollTop = position;
  }

  scrolled() {
    const scrollTop = this.element.scrollTop;
    if (Math.abs(scrollTop - this.expectedScrollTop) < 1) return;
    const range = this.scrollHeight - this.element.clientHeight;
    this.top = range > 0 ? (scrollTop / range) * this.maxTop : 0;
    this.expectedScrollTop = scrollTop;
    this.render();
  }

  scrollToLine(top) {
    this.top = Math.min(Math.max(0, top), this.maxTop);
    this.placeScrollBar();
    this.render();
  }

  /** Scrolls as little as needed to show a line whole. */
  reveal(line) {
    const shown = Math.floor(this.visibleLines);
    if (line < this.top) this.scrollToLine(line);
    else if (line >= this.top + shown) this.scrollToLine(line - shown + 1);
  }

  wheel(event) {
    if (event.ctrlKey || this.count === 0) return;
    event.preventDefault();
    const lines = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? event.deltaY
      : event.deltaMode === WheelEvent.DOM_DELTA_PAGE ? event.deltaY * this.visibleLines
        : event.deltaY / this.lineHeight;
    this.scrollToLine(this.top + lines);
  }

  render() {
    const first = Math.floor(this.top);
    const offset = (first - this.top) * this.lineHeight;
    const shown = Math.min(this.count - first, Math.ceil(this.visibleLines) + 1);
    const rows = this.rows;
    while (rows.children.length < shown) {
      const row = document.createElement('div');
      row.className = 'report-line';
      row.setAttribute('role', 'option');
      rows.append(row);
    }
    while (rows.children.length > Math.max(0, shown)) rows.lastChild.remove();
    const [low, high] = this.selectionRange();
    for (let i = 0; i < rows.children.length; i += 1) {
      const line = first + i;
      const row = rows.children[i];
      row.style.transform = `translateY(${offset + i * this.lineHeight}px)`;
      row.id = this.idPrefix + line;
      row.dataset.line = line;
      row.textContent = this.cachedLine(line) ?? '';
      row.setAttribute('aria-selected', String(line >= low && line <= high));
      row.setAttribute('aria-posinset', String(line + 1));
      row.setAttribute('aria-setsize', String(this.count));
      row.classList.toggle('current', line === this.current);
    }
    if (this.current >= first && this.current < first + shown)
      this.element.setAttribute('aria-activedescendant', this.idPrefix + this.current);
    else this.element.removeAttribute('aria-activedescendant');
  }

  cachedLine(line) {
    const block = Math.floor(line / BlockSize);
    const lines = this.blocks.get(block);
    if (lines) {
      this.blocks.delete(block);
      this.blocks.set(block, lines);
      const text = lines[line - block * BlockSize];
      if (text !== undefined) return text;
    }
    this.request(block);
    return undefined;
  }

  request(block) {
    if (this.pending.has(block)) return;
    this.pending.add(block);
    const generation = this.generation;
    const first = block * BlockSize;
    const count = Math.min(BlockSize, this.count - first);
    this.source.fetchLines(first, count).then((lines) => {
      if (generation !== this.generation) return;
      this.pending.delete(block);
      this.blocks.set(block, lines);
      while (this.blocks.size > KeptBlocks) this.blocks.delete(this.blocks.keys().next().value);
      this.render();
    }, () => this.pending.delete(block));
  }

  // Selection: one range from the anchor to the current line.

  selectionRange() {
    if (this.current < 0) return [-1, -2];
    const anchor = this.anchor < 0 ? this.current : this.anchor;
    return [Math.min(anchor, this.current), Math.max(anchor, this.current)];
  }

  get selectedCount() {
    const [low, high] = this.selectionRange();
    return high - low + 1;
  }

  select(line, extend) {
    if (this.count === 0) return;
    const target = Math.min(Math.max(0, line), this.count - 1);
    if (!extend || this.anchor < 0) this.anchor = target;
    this.current = target;
    this.reveal(target);
    this.render();
    this.onCurrentChange(target);
  }

  selectAll() {
    if (this.count === 0) return;
    this.anchor = 0;
    this.current = this.count - 1;
    this.render();
  }

  lineAt(event) {
    const row = event.target.closest('.report-line');
    return row ? Number(row.dataset.line) : -1;
  }

  press(event) {
    const line = this.lineAt(event);
    if (line < 0 || event.button !== 0) return;
    this.element.focus();
    this.select(line, event.shiftKey);
  }

  key(event) {
    const page = Math.max(1, Math.floor(this.visibleLines) - 1);
    const ctrl = event.ctrlKey || event.metaKey;
    const moves = {
      ArrowDown: this.current + 1,
      ArrowUp: this.current - 1,
      PageDown: this.current + page,
      PageUp: this.current - page,
      Home: 0,
      End: this.count - 1,
    };
    if (event.key in moves) {
      this.select(this.current < 0 && event.key.startsWith('Arrow') ? 0 : moves[event.key],
        event.shiftKey);
    } else if (ctrl && event.key.toLowerCase() === 'a') {
      this.selectAll();
    } else if (ctrl && event.key.toLowerCase() === 'c') {
      this.onCopy();
    } else if (event.key === 'Enter' && this.current >= 0) {
      this.onActivate(this.current);
    } else {
      return;
    }
    event.preventDefault();
  }

  /** The selected lines joined by line feeds, as the desktop copies them. */
  async selectedText() {
    const [low, high] = this.selectionRange();
    const parts = [];
    for (let first = low; first <= high; first += 65536)
      parts.push(...(await this.source.fetchLines(first, Math.min(65536, high - first + 1))));
    return parts.join('\n');
  }
}
