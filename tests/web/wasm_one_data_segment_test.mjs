// SPDX-License-Identifier: MIT
// cmake/wasm_one_data_segment.mjs on small modules made here: the rewritten
// module starts with the same memory from one segment; a module it cannot
// rewrite is left byte for byte.
//   node wasm_one_data_segment_test.mjs SCRIPT
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const script = process.argv[2];
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "glidebox-wasm-"));

const vector = (items) => [items.length, ...items.flat()];
const section = (id, body) => [id, body.length, ...body];
const name = (text) => [text.length, ...Buffer.from(text)];
// A module with one page of memory, exported as "memory", and the data
// segments `segments` (each the bytes of one, flags and address included).
function module(segments, extra = []) {
  return Buffer.from([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
    ...section(5, vector([[0x00, 0x01]])),
    ...section(7, vector([[...name("memory"), 0x02, 0x00]])),
    ...extra,
    ...section(11, vector(segments)),
  ]);
}
// An active segment at `address` (i32.const, as signed LEB128).
function active(address, bytes) {
  const leb = [];
  for (let value = address;;) {
    const byte = value & 0x7f;
    value >>= 7;
    if ((value === 0 && !(byte & 0x40)) || (value === -1 && byte & 0x40)) {
      leb.push(byte);
      break;
    }
    leb.push(byte | 0x80);
  }
  return [0x00, 0x41, ...leb, 0x0b, bytes.length, ...bytes];
}
const passive = (bytes) => [0x01, bytes.length, ...bytes];

async function memoryOf(bytes) {
  const {instance} = await WebAssembly.instantiate(bytes);
  return Buffer.from(new Uint8Array(instance.exports.memory.buffer, 0, 1024));
}
function rewritten(bytes) {
  const file = path.join(folder, "module.wasm");
  fs.writeFileSync(file, bytes);
  execFileSync(process.execPath, [script, file], {stdio: "inherit"});
  return fs.readFileSync(file);
}
// The number of data segments of `bytes` (the data section is the last).
function segmentCount(bytes) {
  let at = 8;
  while (bytes[at] !== 11) at += 2 + bytes[at + 1];
  let size = 0, shift = 0, byte;
  do {
    byte = bytes[++at];
    size |= (byte & 0x7f) << shift;
    shift += 7;
  } while (byte & 0x80);
  return bytes[at + 1];
}

const cases = [
  // Gaps of zeros between the segments, an address above 127 (two bytes of
  // LEB128), a later segment overwriting part of an earlier one.
  {name: "gaps and an overlap", segments: [active(16, [1, 2, 3, 4, 5]), active(200, [9, 9]), active(18, [7])]},
  {name: "segments out of order", segments: [active(900, [0xff, 0xfe]), active(40, [0x80, 0x81, 0x82])]},
  {name: "adjacent segments", segments: [active(64, [1, 2]), active(66, [3, 4])]},
];
try {
  for (const {name, segments} of cases) {
    const before = module(segments);
    const after = rewritten(before);
    assert.equal(segmentCount(after), 1, name);
    assert.deepEqual(await memoryOf(after), await memoryOf(before), name);
  }
  // Nothing to gain, or a passive segment (copied by the program itself): unchanged.
  for (const segments of [[active(8, [1, 2, 3])], [active(8, [1]), passive([2, 3])]]) {
    const before = module(segments);
    assert.deepEqual(rewritten(before), before);
  }
  console.log("wasm_one_data_segment: all cases passed");
} finally {
  fs.rmSync(folder, {recursive: true, force: true});
}
