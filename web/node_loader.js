// SPDX-License-Identifier: GPL-3.0-or-later
// Put in front of the module's loader (--pre-js). In Node, hand it the .wasm read from disk: this
// emscripten would otherwise take Node's fetch() for a browser's and fail on the file path.
if (typeof process == "object" && typeof process.versions == "object" && process.versions.node &&
    !Module["wasmBinary"]) {
  Module["wasmBinary"] = require("fs").readFileSync(require("path").join(__dirname, "horomeru_web.wasm"));
}
