// Runs the Khronos glTF validator on each file named on the command line and prints one line
// per file: "FILE: errors E, warnings W, infos I", then each error and warning. Exits 1 when
// any file has an error or a warning, 2 when a file cannot be read.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function main(files) {
  let status = 0;
  for (const file of files) {
    let bytes;
    try {
      bytes = new Uint8Array(fs.readFileSync(file));
    } catch (e) {
      console.log(`${file}: cannot read: ${e.message}`);
      return 2;
    }
    const report = await validator.validateBytes(bytes, {uri: path.basename(file)});
    const issues = report.issues;
    console.log(`${file}: errors ${issues.numErrors}, warnings ${issues.numWarnings}, ` +
                `infos ${issues.numInfos}`);
    for (const message of issues.messages) {
      if (message.severity <= 1) console.log(`  ${message.code} ${message.pointer || ''} ${message.message}`);
    }
    if (issues.numErrors > 0 || issues.numWarnings > 0) status = 1;
  }
  return status;
}

main(process.argv.slice(2)).then((status) => process.exit(status), (e) => {
  console.log(`validator failed: ${e}`);
  process.exit(2);
});
