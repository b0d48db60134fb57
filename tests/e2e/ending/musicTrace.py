#!/usr/bin/env python3
"""Finds where pieces of music begin in a recording of the game's sound output.

    musicTrace.py RECORDING [--from SECONDS] NAME=FILE[@OFFSET] ...

The recording (a WAV file) and each piece are split by sox into five frequency bands (bass, chords, melody and
two above), and each band is turned into a loudness envelope (the RMS of every 20 ms). The first seconds of each
piece's envelopes are slid along the recording's, and the place where the shapes agree best (the Pearson
correlation of each band's envelopes, averaged over the bands) is where the piece began. The gain the game plays
the music at, its resampling and its mixing do not change an envelope's shape; the bands tell apart two pieces
whose overall loudness rises and falls alike but whose notes differ. Prints one line a piece: "NAME START
CORRELATION" (START in seconds from the recording's start). "--from" leaves out the recording before that time for
the pieces named after it. "@OFFSET" takes the piece's seconds from that point of it instead of its start; START is
still where the piece began (the place found, less the offset).
"""
import math
import subprocess
import sys
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop

RATE = 11025
BLOCK = 0.02
PIECE_SECONDS = 3.0
BANDS = ((60, 250), (250, 700), (700, 1400), (1400, 3000), (3000, 5500))


def band_envelopes(path):
    """One loudness envelope a band: sox reads the file (any rate, mono or stereo), mixes it to one channel at RATE
    and keeps only the band's frequencies."""
    step = int(RATE * BLOCK) * 2
    envelopes = []
    for low, high in BANDS:
        run = subprocess.run(["sox", "-q", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", str(RATE),
                              "-", "sinc", f"{low}-{high}"], capture_output=True)
        if run.returncode != 0:
            sys.exit(f"sox could not read {path}: {run.stderr.decode(errors='replace').strip()}")
        samples = run.stdout
        envelopes.append([audioop.rms(samples[i:i + step], 2) for i in range(0, len(samples) - step + 1, step)])
    return envelopes


def centred(values):
    mean = sum(values) / len(values)
    deviations = [v - mean for v in values]
    return deviations, math.sqrt(sum(v * v for v in deviations))


def best_match(recording, piece):
    """(correlation, lag) of the place where the piece's band envelopes agree best with the recording's. A band
    silent in the piece or in the window says nothing and is left out of that place's average."""
    n = len(piece[0])
    bands = [centred(band) for band in piece]
    best = (-1.0, 0)
    for lag in range(0, len(recording[0]) - n + 1):
        total, counted = 0.0, 0
        for (deviations, norm), heard in zip(bands, recording):
            window, window_norm = centred(heard[lag:lag + n])
            if norm < 1e-9 or window_norm < 1e-9:
                continue
            total += sum(a * b for a, b in zip(deviations, window)) / (norm * window_norm)
            counted += 1
        if counted and total / counted > best[0]:
            best = (total / counted, lag)
    return best


def main():
    recording = band_envelopes(sys.argv[1])
    start = 0
    arguments = iter(sys.argv[2:])
    for argument in arguments:
        if argument == "--from":
            start = int(float(next(arguments)) / BLOCK)
            continue
        name, path = argument.split("=", 1)
        path, _, offset_text = path.partition("@")
        offset = int(float(offset_text or 0) / BLOCK)
        piece = [band[offset:offset + int(PIECE_SECONDS / BLOCK)] for band in band_envelopes(path)]
        r, lag = best_match([band[start:] for band in recording], piece)
        print(f"{name} {(start + lag - offset) * BLOCK:.2f} {r:.3f}")


if __name__ == "__main__":
    main()
