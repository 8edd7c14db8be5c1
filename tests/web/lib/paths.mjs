// Where the pages under test come from: the program folder that a build laid out, whose
// templates carry the page engine (and the Flash player) copied in by the build. It is
// KALVIO_PROGRAM_DIR when set (tests/web/run.sh sets it), else build/bin of this tree.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const programDir = path.resolve(process.env.KALVIO_PROGRAM_DIR || path.join(repo, 'build', 'bin'));
export const templateLib = path.join(programDir, 'TemplateLib');
export const shares = path.join(programDir, 'shares');
export const ruffleDir = path.join(repo, 'web', 'node_modules', '@ruffle-rs', 'ruffle');

if (!fs.existsSync(path.join(templateLib, 'default', 'kalvio.js'))) {
  throw new Error('no built templates in ' + programDir + ': build first (scripts/build.sh), or set KALVIO_PROGRAM_DIR');
}
