#!/usr/bin/env python3
"""Writes the program's two wave clips (mono, 11025 Hz, 16 bit) into resources/."""
import math
import struct
import wave
from pathlib import Path

RATE = 11025


def tone(path, seconds, parts):
    """parts: list of (start s, end s, frequency Hz); silence elsewhere; short fades avoid clicks."""
    n = int(round(seconds * RATE))
    frames = bytearray()
    for i in range(n):
        t = i / RATE
        v = 0.0
        for start, end, freq in parts:
            if start <= t < end:
                fade = min(1.0, (t - start) / 0.01, (end - t) / 0.01)
                v += 0.6 * fade * math.sin(2 * math.pi * freq * t)
        frames += struct.pack('<h', int(max(-1.0, min(1.0, v)) * 32767))
    with wave.open(str(path), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


root = Path(__file__).resolve().parent.parent / 'resources'
root.mkdir(exist_ok=True)
# Error: two low buzzes.
tone(root / 'error.wav', 0.68, [(0.0, 0.28, 330), (0.36, 0.64, 262)])
# OK: a rising pair of short tones.
tone(root / 'ok.wav', 0.79, [(0.0, 0.18, 880), (0.22, 0.52, 1319)])
