// SPDX-License-Identifier: MIT
// Rewrites a WebAssembly module's initial memory as one data segment:
//   node wasm_one_data_segment.mjs FILE.wasm
// The optimiser cuts the program's data at every run of zeros into a segment
// of its own (the glyph table alone into hundreds), each with its own offset
// and length. That saves raw bytes, but the compressed download grows: brotli
// packs the zeros between them into far less than the segments' headers. One
// segment from the lowest address to the end of the highest, the gaps filled
// with the zeros memory starts with, gives the program the same memory.
// A module whose segments are not all active ones at constant addresses of
// memory 0 is left as it is.
import fs from "node:fs";

const file = process.argv[2];
if (!file || process.argv.length !== 3) {
  console.error("usage: node wasm_one_data_segment.mjs FILE.wasm");
  process.exit(2);
}
const bytes = fs.readFileSync(file);

function readUnsigned(at) {
  let value = 0, shift = 0, byte;
  do {
    byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
  } while (byte & 0x80);
  return {value, at};
}
function readSigned(at) {
  let value = 0n, shift = 0n, byte;
  do {
    byte = bytes[at++];
    value |= BigInt(byte & 0x7f) << shift;
    shift += 7n;
  } while (byte & 0x80);
  if (byte & 0x40) value -= 1n << shift;
  return {value: Number(BigInt.asIntN(32, value)), at};
}
function unsigned(value) {
  const out = [];
  do {
    let byte = value % 128;
    value = Math.floor(value / 128);
    if (value) byte |= 0x80;
    out.push(byte);
  } while (value);
  return Buffer.from(out);
}
function signed(value) {
  const out = [];
  for (;;) {
    const byte = value & 0x7f;
    value >>= 7;
    if ((value === 0 && !(byte & 0x40)) || (value === -1 && byte & 0x40)) return Buffer.from([...out, byte]);
    out.push(byte | 0x80);
  }
}
const section = (id, body) => Buffer.concat([Buffer.from([id]), unsigned(body.length), body]);

const kData = 11, kDataCount = 12, kI32Const = 0x41, kEnd = 0x0b;
if (bytes.readUInt32LE(0) !== 0x6d736100) {
  console.error(`${file} is no WebAssembly module`);
  process.exit(1);
}
const sections = [];
for (let at = 8; at < bytes.length;) {
  const id = bytes[at];
  const size = readUnsigned(at + 1);
  sections.push({id, start: at, body: size.at, end: size.at + size.value});
  at = size.at + size.value;
}

// The segments in order (a later one overwrites an earlier one where they overlap).
function segmentsOf(data) {
  const count = readUnsigned(data.body);
  const segments = [];
  let at = count.at;
  for (let i = 0; i < count.value; ++i) {
    const flags = readUnsigned(at);
    if (flags.value !== 0 || bytes[flags.at] !== kI32Const) return null;
    const offset = readSigned(flags.at + 1);
    if (bytes[offset.at] !== kEnd) return null;
    const length = readUnsigned(offset.at + 1);
    segments.push({offset: offset.value >>> 0, data: bytes.subarray(length.at, length.at + length.value)});
    at = length.at + length.value;
  }
  return segments;
}
const data = sections.find((s) => s.id === kData);
const segments = data && segmentsOf(data);
if (!segments || segments.length < 2) process.exit(0);

const low = Math.min(...segments.map((s) => s.offset));
const high = Math.max(...segments.map((s) => s.offset + s.data.length));
const memory = Buffer.alloc(high - low);
for (const s of segments) s.data.copy(memory, s.offset - low);
const one = Buffer.concat([unsigned(1), unsigned(0), Buffer.from([kI32Const]), signed(low | 0), Buffer.from([kEnd]),
                           unsigned(memory.length), memory]);
const parts = [bytes.subarray(0, 8)];
for (const s of sections) {
  if (s.id === kData) parts.push(section(kData, one));
  else if (s.id === kDataCount) parts.push(section(kDataCount, unsigned(1)));
  else parts.push(bytes.subarray(s.start, s.end));
}
fs.writeFileSync(file, Buffer.concat(parts));
