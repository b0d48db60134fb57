#!/usr/bin/env python3
"""Finds where pieces of music begin in a recording of the game's sound output.

    musicTrace.py RECORDING [--from SECONDS] NAME=FILE[@OFFSET] ...

The recording (a WAV file) and each piece are turned into loudness envelopes (the RMS of every 10 ms); the first
seconds of each piece's envelope are slid along the recording's, and the place where the two shapes agree best
(the Pearson correlation of the envelopes) is where the piece began. The gain the game plays the music at, its
resampling and its mixing do not change an envelope's shape. Prints one line a piece: "NAME START CORRELATION"
(START in seconds from the recording's start). "--from" leaves out the recording before that time for the
pieces named after it. "@OFFSET" takes the piece's seconds from that point of it instead of its start; START is
still where the piece began (the place found, less the offset).
"""
import math
import struct
import sys
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop

BLOCK = 0.01
PIECE_SECONDS = 3.0


def read_wav(path):
    """(rate, sample width, channels, frames) of a 16-bit PCM WAV file, plain or in the extensible form. A data chunk
    whose size was never written (a recording cut short) runs to the end of the file."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path} is not a WAV file")
    pos, fmt = 12, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif tag == b"data":
            if fmt is None or fmt[5] != 16:
                sys.exit(f"{path} is not 16-bit PCM")
            frames = body if size else data[pos + 8:]
            return fmt[2], 2, fmt[1], frames[:len(frames) - len(frames) % (2 * fmt[1])]
        pos += 8 + size + (size & 1)
    sys.exit(f"{path} holds no sound")


def envelope(path):
    rate, width, channels, frames = read_wav(path)
    if channels == 2:
        frames = audioop.tomono(frames, width, 0.5, 0.5)
    step = int(rate * BLOCK) * width
    return [audioop.rms(frames[i:i + step], width) for i in range(0, len(frames) - step + 1, step)]


def best_match(recording, piece):
    n = len(piece)
    mean_p = sum(piece) / n
    dp = [v - mean_p for v in piece]
    norm_p = math.sqrt(sum(v * v for v in dp))
    best = (-1.0, 0)
    for lag in range(0, len(recording) - n + 1):
        window = recording[lag:lag + n]
        mean_w = sum(window) / n
        dw = [v - mean_w for v in window]
        norm_w = math.sqrt(sum(v * v for v in dw))
        if norm_w < 1e-9 or norm_p < 1e-9:
            continue
        r = sum(a * b for a, b in zip(dp, dw)) / (norm_p * norm_w)
        if r > best[0]:
            best = (r, lag)
    return best


def main():
    recording = envelope(sys.argv[1])
    start = 0
    arguments = iter(sys.argv[2:])
    for argument in arguments:
        if argument == "--from":
            start = int(float(next(arguments)) / BLOCK)
            continue
        name, path = argument.split("=", 1)
        path, _, offset_text = path.partition("@")
        offset = int(float(offset_text or 0) / BLOCK)
        piece = envelope(path)[offset:offset + int(PIECE_SECONDS / BLOCK)]
        r, lag = best_match(recording[start:], piece)
        print(f"{name} {(start + lag - offset) * BLOCK:.2f} {r:.3f}")


if __name__ == "__main__":
    main()
