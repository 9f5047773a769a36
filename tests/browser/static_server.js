"use strict";
// A static web server for one folder on 127.0.0.1, on a free port, under
// the address `prefix`; `extra` maps further addresses (under the prefix)
// to files. `inject`, if given, is a script put at the start of index.html's
// head. While `offline` is set on the server, every request fails as a
// network without connection does.
const fs = require("fs");
const http = require("http");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};

function serve(folder, extra = {}, prefix = "/", inject = null) {
  const server = http.createServer((request, response) => {
    if (server.offline) {
      request.socket.destroy();
      return;
    }
    const whole = decodeURIComponent(new URL(request.url, "http://host").pathname);
    if (!whole.startsWith(prefix)) {
      response.writeHead(404).end();
      return;
    }
    const name = "/" + whole.slice(prefix.length);
    const file = extra[name] || path.join(folder, path.normalize(name === "/" ? "/index.html" : name));
    if (!extra[name] && !file.startsWith(folder + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      if (inject && path.basename(file) === "index.html") {
        data = data.toString("utf8").replace("<head>", `<head>\n<script>\n${inject}</script>`);
      }
      response.writeHead(200, {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream"});
      response.end(data);
    });
  });
  return new Promise(resolve => {
    server.listen(0, "127.0.0.1",
      () => resolve({server, url: `http://127.0.0.1:${server.address().port}${prefix}`}));
  });
}

module.exports = {serve};
