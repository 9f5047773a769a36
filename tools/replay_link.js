#!/usr/bin/env node
// The length of a link that replays a recording: the recording deflated
// raw, as the browser's CompressionStream("deflate-raw") makes it (Node's
// zlib at its default level stands in for it), written in base64url into
// the link's fragment after the page's address. For each file: its bytes,
// and the fragment's and the whole link's length at the default level and
// at the best one (9).
//
// Usage: node tools/replay_link.js [--address URL] [--at-most N] FILE...
//   --address URL  what comes before the recording (default
//                  https://keluma.example/#replay=)
//   --at-most N    exit code 1 when a link at the default level is longer
//                  than N characters

"use strict";
const fs = require("fs");
const zlib = require("zlib");

let address = "https://keluma.example/#replay=";
let atMost = Infinity;
const files = [];
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--address" && i + 1 < args.length) {
        address = args[++i];
    } else if (args[i] === "--at-most" && i + 1 < args.length) {
        atMost = Number(args[++i]);
    } else if (args[i].startsWith("--")) {
        console.error(`replay_link.js: unknown option ${args[i]}`);
        process.exit(64);
    } else {
        files.push(args[i]);
    }
}
if (files.length === 0 || Number.isNaN(atMost)) {
    console.error("usage: node tools/replay_link.js [--address URL] [--at-most N] FILE...");
    process.exit(64);
}

let tooLong = false;
for (const file of files) {
    const recording = fs.readFileSync(file);
    const lengths = [zlib.constants.Z_DEFAULT_COMPRESSION, 9].map((level) => {
        const deflated = zlib.deflateRawSync(recording, {level});
        const fragment = deflated.toString("base64url").length;
        return {deflated: deflated.length, fragment, link: address.length + fragment};
    });
    const [usual, best] = lengths;
    console.log(`${file}: ${recording.length} bytes; deflated ${usual.deflated} bytes, ` +
                `fragment ${usual.fragment}, link ${usual.link} characters; at level 9 ` +
                `${best.deflated}, ${best.fragment}, ${best.link}`);
    if (usual.link > atMost) {
        console.error(`${file}: the link is ${usual.link} characters, more than ${atMost}`);
        tooLong = true;
    }
}
process.exit(tooLong ? 1 : 0);
