// Reads an 8-bit RGB or RGBA PNG (what Chromium's screenshots are) into RGBA pixels, for
// tests that look at regions of the picture.
import { inflateSync } from "node:zlib";

export function decodePng(buffer) {
    if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
    let offset = 8, width = 0, height = 0, channels = 0;
    const idat = [];
    while (offset < buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const type = buffer.toString("ascii", offset + 4, offset + 8);
        const data = buffer.subarray(offset + 8, offset + 8 + length);
        if (type === "IHDR") {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            const depth = data[8], colour = data[9], interlace = data[12];
            if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
                throw new Error(`PNG of depth ${depth}, colour type ${colour}: not read here`);
            channels = colour === 6 ? 4 : 3;
        } else if (type === "IDAT") {
            idat.push(data);
        }
        offset += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? rows[y * stride + i - channels] : 0;
            const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
            const c = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
            let v = line[i];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            rows[y * stride + i] = v & 0xff;
        }
    }
    const rgba = Buffer.alloc(width * height * 4);
    for (let p = 0; p < width * height; p++) {
        for (let k = 0; k < 3; k++) rgba[p * 4 + k] = rows[p * channels + k];
        rgba[p * 4 + 3] = channels === 4 ? rows[p * channels + 3] : 255;
    }
    return { width, height, rgba };
}

// The share of pixels in the box (fractions of the image: x0, y0, x1, y1) that `match` accepts
// ([r, g, b] in 0..255).
export function share(image, [x0, y0, x1, y1], match) {
    let hits = 0, total = 0;
    for (let y = Math.floor(y0 * image.height); y < Math.floor(y1 * image.height); y++) {
        for (let x = Math.floor(x0 * image.width); x < Math.floor(x1 * image.width); x++) {
            const i = (y * image.width + x) * 4;
            total++;
            if (match([image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]])) hits++;
        }
    }
    return total ? hits / total : 0;
}
