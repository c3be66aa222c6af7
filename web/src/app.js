// The main window of the page: inputs, rectangle, options, commands, the two report lists,
// progress and status, and the map view. The check itself runs in the worker.

import { applyLanguage, messageText, preferredLanguage, tr, trCount } from './i18n.js';
import { CheckerClient } from './client.js';
import { InputFiles } from './inputs.js';
import { MapView, pixelOfLine } from './mapview.js';
import { MapPresets } from './presets.js';
import { MaxCopiedLines, ReportList } from './reportlist.js';
import { SummaryWindow } from './summary.js';

const $ = (id) => document.getElementById(id);

/** The desktop program's 20 colour entries; "Black" is selected at start. */
const ColourEntries = [
  ['Black', 0, 0, 0], ['Maroon', 128, 0, 0], ['Green', 0, 128, 0], ['Olive', 128, 128, 0],
  ['Navy', 0, 0, 128], ['Purple', 128, 0, 128], ['Teal', 0, 128, 128], ['Gray', 128, 128, 128],
  ['Silver', 192, 192, 192], ['Red', 255, 0, 0], ['Lime', 0, 255, 0], ['Yellow', 255, 255, 0],
  ['Blue', 0, 0, 255], ['Fuchsia', 255, 0, 255], ['Aqua', 0, 255, 255],
  ['White', 255, 255, 255], ['Money Green', 192, 220, 192], ['Sky Blue', 166, 202, 240],
  ['Cream', 255, 251, 240], ['Medium Gray', 160, 160, 164],
];

const client = new CheckerClient();
const messageBox = $('message-box');

let messageShown = Promise.resolve();

/**
 * A modal message with an OK button, as the desktop shows it; resolves when it closes.
 * Messages that come while one is open follow it, one box at a time.
 */
function showMessage(text) {
  messageShown = messageShown.then(() => {
    $('message-text').textContent = text;
    messageBox.showModal();
    return new Promise((resolve) => messageBox.addEventListener('close', resolve, { once: true }));
  });
  return messageShown;
}

const inputs = new InputFiles({
  altitude: $('altitude-file'),
  terrain: $('terrain-file'),
  definitionFiles: $('definition-files'),
  definitionFolder: $('definition-folder'),
  altitudeState: $('altitude-state'),
  terrainState: $('terrain-state'),
  definitionsState: $('definitions-state'),
});

const lists = {
  unmatched: new ReportList($('unmatched-list'), { fetchLines: (f, n) => client.lines('unmatched', f, n) }),
  critical: new ReportList($('critical-list'), { fetchLines: (f, n) => client.lines('critical', f, n) }),
};

const mapView = new MapView({
  section: $('map-view'),
  canvas: $('map-canvas'),
  zoom: $('zoom'),
  zoomValue: $('zoom-value'),
  fit: $('fit'),
  actualSize: $('actual-size'),
  next: $('next-error'),
  previous: $('previous-error'),
  stepPosition: $('step-position'),
  goTo: $('go-to'),
  goToText: $('go-to-text'),
  status: $('map-status'),
}, client, showMessage);

const summaryWindow = new SummaryWindow({
  dialog: $('summary-window'),
  table: $('summary-table'),
  note: $('summary-note'),
  showOnMap: $('summary-show'),
  replace: $('summary-replace'),
  save: $('summary-save'),
  nearestDistance: $('nearest-distance'),
  repairNearest: $('repair-nearest'),
  close: $('summary-close'),
  replaceDialog: $('replace-colour'),
  replaceBitmap: $('replace-bitmap'),
  replaceFrom: $('replace-from'),
  replaceTo: $('replace-to'),
  replaceChecked: $('replace-checked'),
  replaceCheckedText: $('replace-checked-text'),
  replaceWhole: $('replace-whole'),
  replaceOk: $('replace-ok'),
}, {
  client,
  showMessage,
  messageOf,
  download,
  showPixel: (pixel) => showPixel(pixel),
  bitmapNames: () => checkedNames,
});

const controls = {
  check: $('check'),
  cancel: $('cancel'),
  saveLog: $('save-log'),
  showErrors: $('show-errors'),
  summary: $('summary'),
  checkGroups: $('check-groups'),
  rockAsMountain: $('rock-as-mountain'),
  progress: $('progress'),
  percent: $('percent'),
  status: $('status'),
};

let pointCount = 0;
/** The names of the bitmaps the last run checked, for the names of repaired copies. */
let checkedNames = { terrain: 'terrain.bmp', altitude: 'altitude.bmp' };

function fillPresets() {
  const select = $('map-size');
  MapPresets.forEach((preset, index) => select.add(new Option(preset.text, String(index))));
  select.addEventListener('change', () => {
    const preset = MapPresets[Number(select.value)];
    if (!preset || select.value === '') return;
    for (const corner of ['x1', 'y1', 'x2', 'y2']) $(corner).value = preset[corner];
  });
}

function fillColourLists() {
  for (const id of ['unmatched-colour', 'critical-colour']) {
    const select = $(id);
    for (const [name, r, g, b] of ColourEntries) {
      const option = new Option(name, String(r + 256 * g + 65536 * b));
      option.dataset.text = name;
      option.style.setProperty('--swatch', `rgb(${r} ${g} ${b})`);
      select.add(option);
    }
    const showSwatch = () => select.style.setProperty('--swatch',
      select.selectedOptions[0].style.getPropertyValue('--swatch'));
    select.addEventListener('change', showSwatch);
    showSwatch();
  }
}

function selectedColour(id) {
  return Number($(id).value);
}

// The run's course: validation of the picks here, the rest in the worker.

function setRunning(running) {
  // The keyboard focus moves with the button that takes the other's place (a disabled
  // Cancel has left it on the page itself).
  const focusMoves = running ? document.activeElement === controls.check
    : [controls.cancel, document.body].includes(document.activeElement);
  controls.check.hidden = running;
  controls.cancel.hidden = !running;
  controls.cancel.disabled = false;
  controls.checkGroups.disabled = running;
  if (running) {
    controls.saveLog.disabled = true;
    controls.summary.disabled = true;
  }
  document.body.classList.toggle('busy', running);
  if (focusMoves) (running ? controls.cancel : controls.check).focus();
}

function startCheck() {
  setRunning(true);
  const refusal = !inputs.bitmapsValid ? 'Please set right paths to BMP files!'
    : !inputs.definitionsValid ? 'Please set right path to XML files!' : null;
  if (refusal) {
    setRunning(false);
    controls.status.textContent = tr('The check did not start.');
    showMessage(messageText(refusal));
    return;
  }
  controls.status.textContent = tr('Reading the files…');
  checkedNames = { terrain: inputs.files.terrain.name, altitude: inputs.files.altitude.name };
  client.check({
    files: inputs.files,
    x1: $('x1').value, y1: $('y1').value, x2: $('x2').value, y2: $('y2').value,
    checkGroups: controls.checkGroups.checked,
    rockAsMountain: controls.rockAsMountain.checked,
  });
}

client.on('message', ({ message }) => showMessage(messageText(message)));

client.on('started', () => {
  pointCount = 0;
  lists.unmatched.clear();
  lists.critical.clear();
  controls.progress.max = 100;
  controls.progress.value = 0;
  controls.showErrors.disabled = true;
  if (mapView.open) mapView.close();
  if (summaryWindow.open) summaryWindow.close();
});

client.on('progress', ({ position, unmatched, critical }) => {
  controls.progress.value = position;
  controls.percent.textContent = `${controls.progress.value}%`;
  lists.unmatched.setCount(unmatched);
  lists.critical.setCount(critical);
});

client.on('ended', (end) => {
  setRunning(false);
  controls.percent.textContent = '';
  if (end.resultsReplaced) {
    lists.unmatched.setCount(end.unmatched);
    lists.critical.setCount(end.critical);
    pointCount = end.points;
    controls.saveLog.disabled = false;
    controls.showErrors.disabled = pointCount === 0;
  }
  controls.summary.disabled = end.outcome !== 'finished';
  controls.status.textContent = runStatus(end);
});

client.on('ready', () => {
  document.body.dataset.checker = 'ready';
});

client.on('failed', ({ message }) => {
  document.body.dataset.checker = 'failed';
  setRunning(false);
  controls.check.disabled = true;
  controls.status.textContent = message;
});

/** "76800 pixels checked in 0.12 s: 17 critical lines, 630 unmatched lines". */
function runStatus(end) {
  if (end.outcome === 'refused') return tr('The check did not start.');
  if (end.outcome === 'stopped') return tr('The check stopped on an error.');
  // The header lines are no report lines.
  const critical = Math.max(0, end.critical - 2);
  const unmatched = Math.max(0, end.unmatched - 2);
  const faults = [];
  if (critical) faults.push(trCount('%1 critical lines', critical));
  if (unmatched) faults.push(trCount('%1 unmatched lines', unmatched));
  const result = faults.length ? faults.join(', ') : tr('no faults');
  const seconds = end.seconds.toFixed(2);
  return end.outcome === 'cancelled'
    ? trCount('Cancelled after %1 pixels in %2 s: %3', end.pixelsChecked, seconds, result)
    : trCount('%1 pixels checked in %2 s: %3', end.pixelsChecked, seconds, result);
}

function cancelCheck() {
  controls.cancel.disabled = true;
  client.cancel();
}

// Logs: both files downloaded, byte for byte what the desktop program writes.

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

async function saveLogs() {
  controls.saveLog.disabled = true;
  try {
    download(await client.log('critical'), 'critical_log.txt');
    download(await client.log('unmatched'), 'unmatched_log.txt');
    await showMessage(tr('Logs saved to %1.', tr('your downloads')));
  } catch (error) {
    await showMessage(error.message);
  } finally {
    controls.saveLog.disabled = false;
  }
}

// The map view.

async function showErrors() {
  controls.showErrors.disabled = true;
  document.body.classList.add('busy');
  try {
    const [picture, points] = await Promise.all([client.picture(), client.points()]);
    await mapView.show(picture, points, {
      unmatched: selectedColour('unmatched-colour'),
      critical: selectedColour('critical-colour'),
    });
  } catch (error) {
    await showMessage(error.message);
  } finally {
    document.body.classList.remove('busy');
    controls.showErrors.disabled = pointCount === 0;
  }
}

/** A message of the worker's error: the core's message in the page's language when it has one. */
function messageOf(error) {
  return error.value ? messageText(error.value) : error.message;
}

async function showPixel(pixel) {
  if (pointCount === 0) return;
  if (!mapView.open) await showErrors();
  if (mapView.open) mapView.showPixel(pixel);
}

async function showLine(list, line) {
  const [text] = await client.lines(list, line, 1);
  const pixel = pixelOfLine(text);
  if (pixel) await showPixel(pixel);
}

async function showSummary() {
  controls.summary.disabled = true;
  try {
    await summaryWindow.show();
  } catch (error) {
    await showMessage(messageOf(error));
  } finally {
    controls.summary.disabled = false;
  }
}

async function copyLines(list) {
  const count = list.selectedCount;
  if (count <= 0) return;
  if (count > MaxCopiedLines) {
    await showMessage(tr('Too many lines selected to copy (%1); at most %2 can be copied. Save the logs instead.',
      count.toLocaleString(), MaxCopiedLines.toLocaleString()));
    return;
  }
  await navigator.clipboard.writeText(await list.selectedText());
}

function wire() {
  controls.check.addEventListener('click', startCheck);
  controls.cancel.addEventListener('click', cancelCheck);
  controls.saveLog.addEventListener('click', saveLogs);
  controls.showErrors.addEventListener('click', showErrors);
  controls.summary.addEventListener('click', showSummary);
  $('close-map').addEventListener('click', () => {
    mapView.close();
    controls.showErrors.focus();
  });
  $('autoscroll').addEventListener('change', (event) => {
    for (const list of Object.values(lists)) list.setAutoscroll(event.target.checked);
  });
  for (const [name, list] of Object.entries(lists)) {
    list.onActivate = (line) => showLine(name, line);
    list.onCurrentChange = (line) => {
      if (line >= 0 && mapView.open) showLine(name, line);
    };
    list.onCopy = () => copyLines(list);
  }
  document.addEventListener('keydown', (event) => {
    if (!mapView.open) return;
    if (event.key === 'F3') {
      event.preventDefault();
      mapView.step(event.shiftKey ? -1 : 1);
    } else if (event.key === 'Escape' && !messageBox.open && !summaryWindow.open) {
      mapView.close();
      controls.showErrors.focus();
    } else if (event.ctrlKey && event.key.toLowerCase() === 'g') {
      event.preventDefault();
      $('go-to-text').focus();
    }
  });
  // Files dropped anywhere go by name; on a bitmap field a single bitmap goes to that field.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const row = event.target.closest?.('.path-row');
    const target = row?.querySelector('#altitude-file') ? 'altitude'
      : row?.querySelector('#terrain-file') ? 'terrain' : null;
    inputs.drop(event.dataTransfer, target);
  });
  const language = $('language');
  language.addEventListener('change', () => applyLanguage(language.value));
  document.addEventListener('languagechange-page', () => {
    language.value = document.documentElement.lang;
  });
}

function registerServiceWorker() {
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
}

fillPresets();
fillColourLists();
wire();
applyLanguage(preferredLanguage());
$('altitude-file').focus();
registerServiceWorker();
