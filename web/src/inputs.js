// The check's input files: the two bitmaps and the two definition files, picked with the file
// inputs, a folder pick or a drop. Each of the three fields is unset, valid or invalid, as the
// desktop program's path fields are; a run counts a field only when it is valid.

import { tr } from './i18n.js';

const DefinitionNames = ['Altitude.xml', 'Terrain.xml'];

/** The file of a list named like the wanted name in any letter case, or null. */
export function fileNamed(files, wanted) {
  const lower = wanted.toLowerCase();
  return files.find((file) => file.name.toLowerCase() === lower) ?? null;
}

/** The files that lie directly in a picked folder (not in its subfolders). */
export function topLevelFiles(files) {
  return files.filter((file) => (file.webkitRelativePath || file.name).split('/').length <= 2);
}

export class InputFiles {
  constructor(elements) {
    this.elements = elements;
    this.fields = {
      altitude: { state: 'unset', file: null },
      terrain: { state: 'unset', file: null },
      definitions: { state: 'unset', altitude: null, terrain: null, missing: [] },
    };
    elements.altitude.addEventListener('change', () => this.pickBitmap('altitude'));
    elements.terrain.addEventListener('change', () => this.pickBitmap('terrain'));
    elements.definitionFiles.addEventListener('change', () =>
      this.setDefinitions([...elements.definitionFiles.files], true));
    elements.definitionFolder.addEventListener('change', () =>
      this.setDefinitions(topLevelFiles([...elements.definitionFolder.files]), true));
    document.addEventListener('languagechange-page', () => this.show());
  }

  pickBitmap(which) {
    const [file] = this.elements[which].files;
    if (file) this.setBitmap(which, file);
  }

  setBitmap(which, file) {
    this.fields[which] = { state: file ? 'valid' : 'invalid', file };
    this.show();
  }

  /** Takes Altitude.xml and Terrain.xml from the files; the field is valid with both. */
  setDefinitions(files, picked) {
    if (picked && files.length === 0) return;
    const [altitude, terrain] = DefinitionNames.map((name) => fileNamed(files, name));
    const missing = DefinitionNames.filter((name, i) => ![altitude, terrain][i]);
    this.fields.definitions = {
      state: missing.length === 0 ? 'valid' : 'invalid', altitude, terrain, missing,
    };
    this.show();
  }

  get bitmapsValid() {
    return this.fields.altitude.state === 'valid' && this.fields.terrain.state === 'valid';
  }

  get definitionsValid() {
    return this.fields.definitions.state === 'valid';
  }

  get files() {
    return {
      altitude: this.fields.altitude.file,
      terrain: this.fields.terrain.file,
      altitudeXml: this.fields.definitions.altitude,
      terrainXml: this.fields.definitions.terrain,
    };
  }

  show() {
    const { altitude, terrain, definitions } = this.fields;
    this.showField(this.elements.altitudeState, altitude.state, altitude.file?.name);
    this.showField(this.elements.terrainState, terrain.state, terrain.file?.name);
    const found = [definitions.altitude, definitions.terrain].filter(Boolean).map((f) => f.name);
    const text = definitions.state === 'invalid'
      ? [...found, tr('Missing: %1', definitions.missing.join(', '))].join(', ')
      : found.join(', ');
    this.showField(this.elements.definitionsState, definitions.state, text);
  }

  showField(output, state, text) {
    output.classList.toggle('valid', state === 'valid');
    output.classList.toggle('invalid', state === 'invalid');
    output.textContent = state === 'unset' ? tr(output.dataset.placeholder) : text;
  }

  /**
   * A drop: a bitmap on a bitmap field goes there; anything else goes by name — a bitmap whose
   * name holds "terrain" or "altitude" to that field, the definition files and any folder to
   * the definitions. A folder also gives its bitmaps when their names say which is which.
   */
  async drop(dataTransfer, target) {
    // The drop's items can be read only while its event lasts: take them all first.
    const items = [...dataTransfer.items].filter((item) => item.kind === 'file')
      .map((item) => ({ entry: item.webkitGetAsEntry?.(), file: item.getAsFile() }));
    const files = [];
    for (const { entry, file } of items) {
      if (entry?.isDirectory) files.push(...(await filesOfFolder(entry)));
      else if (file) files.push(file);
    }
    const folderDropped = items.some(({ entry }) => entry?.isDirectory);
    const bitmaps = files.filter((file) => /\.bmp$/i.test(file.name));
    if (target && bitmaps.length === 1 && files.length === 1) {
      this.setBitmap(target, bitmaps[0]);
      return;
    }
    for (const which of ['terrain', 'altitude']) {
      const named = bitmaps.filter((file) => file.name.toLowerCase().includes(which));
      if (named.length === 1) this.setBitmap(which, named[0]);
    }
    if (folderDropped || files.some((file) => /\.xml$/i.test(file.name)))
      this.setDefinitions(files, false);
  }
}

function fileOfEntry(entry) {
  return new Promise((resolve, reject) => entry.file(resolve, reject));
}

async function filesOfFolder(directory) {
  const reader = directory.createReader();
  const entries = [];
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) break;
    entries.push(...batch);
  }
  return Promise.all(entries.filter((entry) => entry.isFile).map(fileOfEntry));
}
