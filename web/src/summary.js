// The summary of a run: one row per offending colour pair with its pixels, its first pixel and
// the nearest defined colours, as the desktop program's summary window shows it. From here a
// colour of a row is replaced in a copy of its bitmap, every undefined colour is replaced by
// its nearest defined colour, or the summary is saved as mapvet-check --summary json prints it.
// Every copy is a download; nothing is written over the picked files.

import { tr, trCount } from './i18n.js';

/** Rows beyond these are left out of the table; the saved summary holds them all. */
export const MaxShownRows = 1000;

const Headings = ['Kind', 'Terrain', 'Terrain group', 'Altitude', 'Altitude type', 'Pixels',
  'First pixel', 'Nearest defined (RGB distance)'];

/** "R,G,B" of a colour {r, g, b}. */
export function colourText(colour) {
  return `${colour.r},${colour.g},${colour.b}`;
}

function colourValue(colour) {
  return colour.r + 256 * colour.g + 65536 * colour.b;
}

/** "R,G,B name (distance)", the distance with two decimals. */
function suggestionText(suggestion) {
  return `${colourText(suggestion)} ${suggestion.name} (${suggestion.distance.toFixed(2)})`;
}

/** The nearest suggestion of each side: "terrain …; altitude …". */
function nearestText(offence) {
  const parts = [];
  for (const side of ['terrain', 'altitude']) {
    const [nearest] = offence.suggestions?.[side] ?? [];
    if (nearest) parts.push(`${side} ${suggestionText(nearest)}`);
  }
  return parts.join('; ');
}

function cells(offence) {
  const other = offence.terrain === null;
  return [
    offence.kind,
    other ? '' : colourText(offence.terrain),
    other ? '' : offence.terrain.name ?? '???',
    other ? '' : colourText(offence.altitude),
    other ? '' : offence.altitude.name ?? '???',
    offence.pixels.toLocaleString('en-US'),
    `${offence.first.x}, ${offence.first.y}`,
    nearestText(offence),
  ];
}

/** "<name>-fixed.bmp" for a picked bitmap's name. */
export function fixedName(name) {
  return `${name.replace(/\.[^.]*$/, '')}-fixed.bmp`;
}

export class SummaryWindow {
  /**
   * @param elements the dialogs and their controls (see index.html)
   * @param services {client, showMessage, messageOf(error), download(blob, name), showPixel({x, y}),
   *   bitmapNames() → {terrain, altitude}}
   */
  constructor(elements, services) {
    this.e = elements;
    this.s = services;
    this.offences = [];
    this.json = '';
    this.checkedArea = null;
    this.current = -1;
    this.wire();
  }

  get open() {
    return this.e.dialog.open;
  }

  async show() {
    const { json, checkedArea } = await this.s.client.summary();
    this.json = json;
    this.checkedArea = checkedArea;
    // Most pixels first, as the desktop window starts.
    this.offences = JSON.parse(json).offences
      .map((offence, index) => ({ ...offence, index }))
      .sort((a, b) => b.pixels - a.pixels || a.index - b.index);
    this.fillTable();
    this.e.dialog.show();
    this.select(this.offences.length ? 0 : -1);
    this.e.table.focus();
  }

  close() {
    this.e.dialog.close();
  }

  fillTable() {
    const head = this.e.table.tHead.rows[0];
    head.replaceChildren(...Headings.map((heading) => {
      const cell = document.createElement('th');
      cell.dataset.text = heading;
      cell.textContent = tr(heading);
      return cell;
    }));
    const body = this.e.table.tBodies[0];
    body.replaceChildren(...this.offences.slice(0, MaxShownRows).map((offence, row) => {
      const line = document.createElement('tr');
      line.dataset.row = String(row);
      line.setAttribute('aria-selected', 'false');
      for (const text of cells(offence)) {
        const cell = document.createElement('td');
        cell.textContent = text;
        line.append(cell);
      }
      line.cells[5].className = 'number';
      line.title = this.suggestionsTip(offence);
      return line;
    }));
    this.e.note.textContent = this.offences.length > MaxShownRows
      ? tr('The %1 rows with most pixels are shown of %2; the saved summary holds them all.',
        MaxShownRows.toLocaleString(), this.offences.length.toLocaleString())
      : '';
  }

  suggestionsTip(offence) {
    const lines = [];
    for (const [side, label] of [['terrain', 'Terrain:'], ['altitude', 'Altitude:']]) {
      const suggestions = offence.suggestions?.[side] ?? [];
      if (!suggestions.length) continue;
      lines.push(tr(label), ...suggestions.map((suggestion) => `  ${suggestionText(suggestion)}`));
    }
    return lines.length ? lines.join('\n') + tr('\n(distance: Euclidean in R, G, B)') : '';
  }

  select(row) {
    const rows = this.e.table.tBodies[0].rows;
    if (this.current >= 0 && rows[this.current]) rows[this.current].setAttribute('aria-selected', 'false');
    this.current = row;
    if (row >= 0) {
      rows[row].setAttribute('aria-selected', 'true');
      rows[row].scrollIntoView({ block: 'nearest' });
    }
    const offence = this.offences[row];
    this.e.showOnMap.disabled = row < 0;
    this.e.replace.disabled = !offence || offence.terrain === null;
  }

  showCurrentOnMap() {
    const offence = this.offences[this.current];
    if (offence) this.s.showPixel(offence.first);
  }

  wire() {
    const { table } = this.e;
    table.addEventListener('click', (event) => {
      const line = event.target.closest('tr[data-row]');
      if (line) this.select(Number(line.dataset.row));
    });
    table.addEventListener('dblclick', (event) => {
      if (event.target.closest('tr[data-row]')) this.showCurrentOnMap();
    });
    table.addEventListener('keydown', (event) => {
      const last = this.e.table.tBodies[0].rows.length - 1;
      const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: 10, PageUp: -10 };
      if (event.key in moves) {
        event.preventDefault();
        this.select(Math.max(0, Math.min(last, this.current + moves[event.key])));
      } else if (event.key === 'Enter') {
        this.showCurrentOnMap();
      }
    });
    this.e.showOnMap.addEventListener('click', () => this.showCurrentOnMap());
    this.e.replace.addEventListener('click', () => this.askReplacement());
    this.e.save.addEventListener('click', () => this.s.download(
      new Blob([this.json], { type: 'application/json' }), 'summary.json'));
    this.e.repairNearest.addEventListener('click', () => this.repairNearest());
    this.e.close.addEventListener('click', () => this.close());
    this.e.dialog.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || this.e.replaceDialog.open) return;
      event.preventDefault();
      event.stopPropagation();
      this.close();
    });
    this.e.replaceBitmap.addEventListener('change', () => this.showReplacementBitmap());
    this.e.replaceDialog.addEventListener('close', () => {
      if (this.e.replaceDialog.returnValue === 'replace') this.replace();
    });
  }

  // "Replace colour…": the row's colour in one bitmap becomes a suggested or defined colour.

  async askReplacement() {
    const offence = this.offences[this.current];
    if (!offence || offence.terrain === null) return;
    this.replacing = offence;
    this.definedColours = {
      terrain: await this.s.client.definedColours(false),
      altitude: await this.s.client.definedColours(true),
    };
    const faulty = !offence.suggestions?.terrain?.length && offence.suggestions?.altitude?.length
      ? 'altitude' : 'terrain';
    this.e.replaceBitmap.value = faulty;
    const area = this.checkedArea;
    this.e.replaceChecked.disabled = !area;
    this.e.replaceCheckedText.textContent = area
      ? tr('The checked rectangle (%1, %2 to %3, %4)', area.left, area.top, area.right, area.bottom)
      : tr('The checked rectangle (none)');
    (area ? this.e.replaceChecked : this.e.replaceWhole).checked = true;
    this.showReplacementBitmap();
    this.e.replaceDialog.returnValue = '';
    this.e.replaceDialog.showModal();
  }

  showReplacementBitmap() {
    const side = this.e.replaceBitmap.value;
    const offence = this.replacing;
    this.e.replaceFrom.textContent = `${colourText(offence[side])} ${offence[side].name ?? '???'}`;
    const options = [
      ...(offence.suggestions?.[side] ?? []).map((suggestion) => [suggestionText(suggestion), suggestion]),
      ...this.definedColours[side].map((colour) => [`${colourText(colour)} ${colour.name}`, colour]),
    ].map(([text, colour]) => new Option(text, String(colourValue(colour))));
    this.e.replaceTo.replaceChildren(...options);
    this.e.replaceOk.disabled = options.length === 0;
  }

  async replace() {
    const side = this.e.replaceBitmap.value;
    const from = colourValue(this.replacing[side]);
    const to = Number(this.e.replaceTo.value);
    const name = fixedName(this.s.bitmapNames()[side]);
    try {
      const { pixels, blob } = await this.s.client.replaceColour({
        altitude: side === 'altitude', from, to, checkedOnly: this.e.replaceChecked.checked,
      });
      this.s.download(blob, name);
      const toColour = { r: to & 0xFF, g: (to >> 8) & 0xFF, b: (to >> 16) & 0xFF };
      await this.s.showMessage(trCount('%1 pixels of %2 replaced by %3 in %4.', pixels,
        colourText(this.replacing[side]), colourText(toColour), name));
    } catch (error) {
      await this.s.showMessage(this.s.messageOf(error));
    }
  }

  // The nearest-colour repair of both bitmaps, as mapvet-check --fix-nearest makes it.

  async repairNearest() {
    const distance = Number(this.e.nearestDistance.value.trim());
    if (this.e.nearestDistance.value.trim() === '' || !Number.isFinite(distance) || distance < 0) {
      await this.s.showMessage(tr('The distance must be a number of 0 or more, not "%1".',
        this.e.nearestDistance.value));
      return;
    }
    this.e.repairNearest.disabled = true;
    try {
      const names = this.s.bitmapNames();
      const lines = [];
      for (const side of ['terrain', 'altitude']) {
        const { fixes, blob } = await this.s.client.repairNearest({ altitude: side === 'altitude', distance });
        const name = fixedName(names[side]);
        this.s.download(blob, name);
        const pixels = fixes.reduce((sum, fix) => sum + fix.pixels, 0);
        lines.push(tr('%1: %2 colours replaced, %3 pixels.', name, fixes.length, pixels),
          ...fixes.map((fix) => `  ${colourText(fix.from)} → ${colourText(fix.to)} ${fix.to.name}`
            + ` (${fix.distance.toFixed(2)}): ${fix.pixels}`));
      }
      await this.s.showMessage(lines.join('\n'));
    } catch (error) {
      await this.s.showMessage(this.s.messageOf(error));
    } finally {
      this.e.repairNearest.disabled = false;
    }
  }
}
