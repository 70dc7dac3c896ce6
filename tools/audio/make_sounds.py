#!/usr/bin/env python3
"""Synthesises Driftwood's sound effects and its two music loops.

Every sound is made here from sine waves, filtered noise and plucked strings (Karplus-Strong),
so the game ships no recorded audio. Output: 16-bit mono WAV files in assets/audio, named by
the clip names the audio manager loads ("sfx_<source>" for effects, "homeBack" and "mainBack"
for music). The music loops are rendered with their tails wrapped round to the start, so
they repeat without a seam. Standard library only; the result is the same on every run.

    python3 tools/audio/make_sounds.py [--out assets/audio]
"""

import argparse
import array
import math
import os
import random
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi
SIZE_LIMIT = 3 * 1024 * 1024


# ---------------------------------------------------------------------------------------------
# Building blocks


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def add(dst, src, at_seconds=0.0, gain=1.0, wrap=False):
    """Mixes src into dst starting at a time; with wrap, what runs past the end starts again at 0."""
    start = samples(at_seconds)
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def partials_tone(freq, seconds, partials, attack=0.004):
    """A struck tone: (ratio, amplitude, decay seconds) partials, each fading exponentially."""
    n = samples(seconds)
    out = [0.0] * n
    a = max(1, samples(attack))
    for ratio, amp, decay in partials:
        f = freq * ratio
        if f >= RATE / 2:
            continue
        w = TAU * f / RATE
        k = math.exp(-1.0 / (decay * RATE))
        level = amp
        for i in range(n):
            out[i] += level * math.sin(w * i)
            level *= k
    for i in range(min(a, n)):
        out[i] *= i / a
    # A short fade at the very end so nothing clicks when the tone is cut.
    tail = min(n, samples(0.01))
    for i in range(tail):
        out[n - 1 - i] *= i / tail
    return out


def bell(freq, seconds=1.6, decay=0.9):
    return partials_tone(freq, seconds, [(1.0, 1.0, decay), (2.0, 0.35, decay * 0.5),
                                         (3.01, 0.18, decay * 0.3), (4.17, 0.08, decay * 0.18)])


def music_box(freq, seconds=1.8):
    return partials_tone(freq, seconds, [(1.0, 1.0, 0.85), (3.0, 0.22, 0.3), (5.02, 0.07, 0.12)], attack=0.002)


def marimba(freq, seconds=0.9):
    return partials_tone(freq, seconds, [(1.0, 1.0, 0.32), (3.93, 0.28, 0.07), (9.8, 0.06, 0.02)], attack=0.002)


def pluck(freq, seconds, brightness=0.5, seed=1):
    """Karplus-Strong plucked string; brightness 0 (muted) to 1 (bright)."""
    rng = random.Random(seed)
    period = max(2, int(round(RATE / freq)))
    buf = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    # Softer pluck: smooth the initial burst once per unit of mutedness.
    for _ in range(int((1.0 - brightness) * 4)):
        buf = [(buf[i] + buf[i - 1]) * 0.5 for i in range(period)]
    # The string's averaging keeps any offset for ever: start from a burst without one.
    mean = sum(buf) / period
    buf = [v - mean for v in buf]
    n = samples(seconds)
    out = [0.0] * n
    damping = 0.994 + 0.005 * brightness
    idx = 0
    for i in range(n):
        v = buf[idx]
        nxt = buf[(idx + 1) % period]
        buf[idx] = damping * 0.5 * (v + nxt)
        out[i] = v
        idx = (idx + 1) % period
    # A finger, not a blade: a very short attack takes the click off the burst.
    attack = min(n, samples(0.002))
    for i in range(attack):
        out[i] *= i / attack
    tail = min(n, samples(0.02))
    for i in range(tail):
        out[n - 1 - i] *= i / tail
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(samples(seconds))]


def lowpass(x, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, [0.0] * len(x)
    for i, v in enumerate(x):
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, low)]


def bandpass_sweep(x, cutoff_at, q=2.0):
    """State-variable band-pass whose centre follows cutoff_at(t seconds)."""
    low = band = 0.0
    out = [0.0] * len(x)
    damp = 1.0 / q
    for i, v in enumerate(x):
        f = 2.0 * math.sin(math.pi * min(cutoff_at(i / RATE), RATE / 6) / RATE)
        high = v - low - damp * band
        band += f * high
        low += f * band
        out[i] = band
    return out


def envelope(x, points):
    """Multiplies by a piecewise-linear envelope of (seconds, level) points."""
    out = list(x)
    pts = sorted(points)
    j = 0
    for i in range(len(out)):
        t = i / RATE
        while j + 1 < len(pts) and pts[j + 1][0] <= t:
            j += 1
        if j + 1 < len(pts):
            (t0, l0), (t1, l1) = pts[j], pts[j + 1]
            level = l0 + (l1 - l0) * (t - t0) / (t1 - t0) if t1 > t0 else l1
        else:
            level = pts[-1][1]
        out[i] *= level
    return out


def decay(x, tau, attack=0.001):
    a = max(1, samples(attack))
    k = math.exp(-1.0 / (tau * RATE))
    level, out = 1.0, [0.0] * len(x)
    for i, v in enumerate(x):
        out[i] = v * level * min(1.0, i / a)
        level *= k
    return out


def glide(f0, f1, seconds, glide_time, tau, shape="sine"):
    """A tone whose pitch falls or rises exponentially from f0 to f1, fading with tau."""
    n = samples(seconds)
    out = [0.0] * n
    phase = 0.0
    k = math.exp(-1.0 / (tau * RATE))
    level = 1.0
    for i in range(n):
        t = i / RATE
        s = min(1.0, t / glide_time)
        f = f0 * (f1 / f0) ** s
        phase += TAU * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        else:  # a soft pulse, rich enough for a creak
            v = math.tanh(3.0 * math.sin(phase))
        out[i] = v * level
        level *= k
    a = samples(0.002)
    for i in range(min(a, n)):
        out[i] *= i / a
    return out


def reverb(x, wet=0.25, room=0.8, loop=False):
    """A small Schroeder room. With loop the signal is treated as endlessly repeating."""
    src = x + x if loop else x + [0.0] * samples(1.2 * room)
    combs = [int(RATE * d) for d in (0.0297, 0.0371, 0.0411, 0.0437)]
    feedback = 0.70 + 0.12 * room
    acc = [0.0] * len(src)
    for d in combs:
        buf = [0.0] * d
        idx = 0
        for i, v in enumerate(src):
            y = buf[idx]
            buf[idx] = v + y * feedback
            acc[i] += y
            idx = (idx + 1) % d
    for d, g in ((int(RATE * 0.005), 0.7), (int(RATE * 0.0017), 0.7)):
        buf = [0.0] * d
        idx = 0
        for i, v in enumerate(acc):
            b = buf[idx]
            y = -g * v + b
            buf[idx] = v + g * y
            acc[i] = y
            idx = (idx + 1) % d
    out = [d + wet * 0.25 * r for d, r in zip(src, acc)]
    return out[len(x):] if loop else out


def echo(x, delay_seconds, feedback=0.35, mix=0.3):
    """Feedback delay on a loop (wraps round)."""
    n = len(x)
    d = samples(delay_seconds)
    wet = [0.0] * n
    # Negative indices reach back round the loop, so its start hears the echoes of its end;
    # a few passes let those settle.
    for _ in range(3):
        for i in range(n):
            wet[i] = x[i - d] * mix + wet[i - d] * feedback
    return [a + b for a, b in zip(x, wet)]


def normalize(x, peak):
    top = max(1e-9, max(abs(v) for v in x))
    return [v * peak / top for v in x]


def soft_clip(x):
    return [math.tanh(v) for v in x]


def trim_silence(x, floor=1e-3):
    end = len(x)
    while end > 1 and abs(x[end - 1]) < floor:
        end -= 1
    out = x[:end + samples(0.01)]
    fade = min(len(out), samples(0.01))
    for i in range(fade):
        out[len(out) - 1 - i] *= i / fade
    return out


def write_wav(path, x):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in x))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


# ---------------------------------------------------------------------------------------------
# Effects


def sfx_check():
    # A light wooden tick.
    t = add(partials_tone(1760, 0.09, [(1.0, 1.0, 0.012), (1.51, 0.5, 0.008), (0.5, 0.35, 0.02)], 0.0005),
            decay(highpass(noise(0.01, 11), 3000), 0.002), gain=0.25)
    return normalize(t, 0.8)


def sfx_article():
    # Two bright bell notes rising, with a faint sparkle: something worth picking up.
    out = silence(1.1)
    add(out, bell(midi_hz(88), 1.0, 0.45), 0.0, 0.8)       # E6
    add(out, bell(midi_hz(95), 1.0, 0.55), 0.08, 0.7)      # B6
    add(out, bell(midi_hz(100), 0.8, 0.35), 0.16, 0.35)    # E7
    return normalize(trim_silence(reverb(out, 0.35, 0.5)), 0.8)


def sfx_cloud():
    # A soft breath of wind that swells and settles.
    n = noise(1.5, 21)
    swept = bandpass_sweep(n, lambda t: 250 + 1900 * math.sin(math.pi * min(t / 1.5, 1.0)) ** 2, q=1.5)
    shaped = envelope(swept, [(0, 0), (0.55, 1.0), (1.0, 0.55), (1.5, 0)])
    return normalize(trim_silence(reverb(lowpass(shaped, 4000), 0.4, 0.7)), 0.7)


def sfx_push_tree():
    # Leaves shiver, the trunk creaks as it tips.
    rustle = lowpass(highpass(noise(0.8, 31), 1800), 5000)
    rng = random.Random(32)
    flutter_points = [(0, 0)] + [(0.03 + 0.05 * k, rng.uniform(0.35, 1.0)) for k in range(14)] + [(0.8, 0)]
    rustle = envelope(rustle, flutter_points)
    rustle = envelope(rustle, [(0, 0), (0.04, 1), (0.45, 0.5), (0.8, 0)])
    creak = glide(135, 82, 0.5, 0.45, 0.22, shape="pulse")
    creak = bandpass_sweep(creak, lambda t: 700 - 300 * t, q=3.0)
    # A slow wobble makes the creak sound like bending wood.
    creak = [v * (0.6 + 0.4 * math.sin(TAU * 23 * i / RATE)) for i, v in enumerate(creak)]
    out = silence(0.9)
    add(out, rustle, 0.0, 0.3)
    add(out, creak, 0.05, 1.0)
    return normalize(trim_silence(reverb(out, 0.2, 0.4)), 0.85)


def sfx_fall_water():
    # The slap on the surface, the body of the splash, then a few bubbles.
    out = silence(1.2)
    slap = decay(lowpass(noise(0.3, 41), 2500), 0.06, attack=0.003)
    body = decay(bandpass_sweep(noise(0.7, 42), lambda t: 1200 - 700 * t, q=1.2), 0.22, attack=0.01)
    add(out, slap, 0.0, 0.9)
    add(out, body, 0.01, 1.4)
    rng = random.Random(43)
    for _ in range(9):
        f0 = rng.uniform(500, 1300)
        bubble = glide(f0, f0 * 1.8, 0.07, 0.05, 0.025)
        add(out, bubble, rng.uniform(0.08, 0.6), rng.uniform(0.15, 0.35))
    return normalize(trim_silence(reverb(out, 0.3, 0.5)), 0.85)


def sfx_fall_floor():
    # A heavy log meeting the ground: a falling low tone, a knock of wood, a puff of dirt.
    out = silence(0.7)
    add(out, glide(118, 46, 0.6, 0.16, 0.13), 0.0, 1.0)
    add(out, partials_tone(240, 0.2, [(1.0, 1.0, 0.05), (2.3, 0.4, 0.03)], 0.001), 0.0, 0.45)
    add(out, decay(lowpass(noise(0.25, 51), 900), 0.05), 0.0, 0.8)
    return normalize(trim_silence(reverb(out, 0.15, 0.3)), 0.9)


def sfx_kick():
    # Bumping into a rock: a short, dull bonk.
    out = silence(0.35)
    add(out, glide(210, 145, 0.3, 0.05, 0.07), 0.0, 1.0)
    add(out, partials_tone(430, 0.12, [(1.0, 1.0, 0.025)], 0.0005), 0.0, 0.35)
    add(out, decay(lowpass(noise(0.05, 61), 2500), 0.008), 0.0, 0.4)
    return normalize(trim_silence(out), 0.8)


def log_knock(seed):
    t = partials_tone(190, 0.35, [(1.0, 1.0, 0.11), (2.52, 0.5, 0.05), (4.81, 0.25, 0.025)], 0.0008)
    return add(t, decay(highpass(noise(0.02, seed), 1500), 0.004), gain=0.3)


def sfx_move_trunk():
    # A hollow log answers with two knocks.
    out = silence(0.55)
    add(out, log_knock(71), 0.0, 1.0)
    add(out, log_knock(72), 0.11, 0.6)
    return normalize(trim_silence(reverb(out, 0.15, 0.3)), 0.8)


def sfx_player_move():
    # A soft footfall on grass: a swish and a light thump, quiet enough to hear every step.
    out = silence(0.2)
    swish = envelope(bandpass_sweep(noise(0.15, 81), lambda t: 1800 - 4000 * t, q=1.0),
                     [(0, 0), (0.008, 1), (0.06, 0.25), (0.15, 0)])
    add(out, swish, 0.0, 0.7)
    add(out, glide(140, 80, 0.1, 0.05, 0.025), 0.0, 0.6)
    return normalize(trim_silence(out), 0.6)


def sfx_open_box():
    # The lid creaks up, then the treasure glints.
    out = silence(1.5)
    creak = glide(290, 520, 0.38, 0.36, 0.5, shape="pulse")
    creak = bandpass_sweep(creak, lambda t: 900 + 800 * t, q=3.5)
    creak = [v * (0.55 + 0.45 * math.sin(TAU * 31 * i / RATE)) for i, v in enumerate(creak)]
    creak = envelope(creak, [(0, 0), (0.03, 1), (0.3, 0.8), (0.38, 0)])
    add(out, creak, 0.0, 0.8)
    add(out, log_knock(91), 0.36, 0.5)
    for k, note in enumerate((84, 88, 91, 96)):  # C6 E6 G6 C7
        add(out, bell(midi_hz(note), 0.9, 0.4), 0.42 + 0.07 * k, 0.45)
    return normalize(trim_silence(reverb(out, 0.35, 0.6)), 0.85)


def sfx_get_box_items():
    # A happy plucked arpeggio that lands on a bell.
    out = silence(1.6)
    for k, note in enumerate((72, 76, 79, 84)):  # C5 E5 G5 C6
        add(out, pluck(midi_hz(note), 0.9, 0.7, seed=100 + k), 0.09 * k, 0.7)
    add(out, bell(midi_hz(91), 1.1, 0.6), 0.36, 0.35)   # G6
    add(out, bell(midi_hz(96), 1.1, 0.5), 0.40, 0.25)   # C7
    return normalize(trim_silence(reverb(out, 0.35, 0.6)), 0.85)


# ---------------------------------------------------------------------------------------------
# Music


def pad_chord(notes, seconds, attack=0.5, release=0.7, seed=0):
    """Warm sustained chord: slightly detuned sines per note, softened."""
    n = samples(seconds + release)
    out = [0.0] * n
    rng = random.Random(seed)
    for note in notes:
        f = midi_hz(note)
        for detune in (-0.12, 0.0, 0.12):
            w = TAU * f * 2 ** (detune / 12.0) / RATE
            ph = rng.uniform(0, TAU)
            for i in range(n):
                out[i] += math.sin(w * i + ph) + 0.15 * math.sin(2 * w * i + ph)
    return envelope(out, [(0, 0), (attack, 1.0), (seconds, 0.85), (seconds + release, 0.0)])


def render_loop(length_seconds, parts):
    """parts: (start seconds, sound, gain). Tails wrap round to the start."""
    out = silence(length_seconds)
    for start, sound, gain in parts:
        add(out, sound, start, gain, wrap=True)
    return out


def home_back():
    # A cosy music box over a soft pad and a plucked bass, in F major.
    bpm = 84.0
    beat = 60.0 / bpm
    bars = 8
    length = bars * 4 * beat
    chords = [  # root for the bass, then the pad's notes
        (41, [53, 57, 60]),   # F
        (45, [52, 57, 60]),   # Am
        (46, [50, 53, 58]),   # Bb
        (41, [53, 57, 60]),   # F
        (38, [50, 53, 57]),   # Dm
        (46, [50, 53, 58]),   # Bb
        (43, [50, 53, 55]),   # Gm7 (without root in the pad)
        (48, [52, 55, 58]),   # C7
    ]
    melody = [  # (bar, beat in bar, beats, midi)
        (0, 0, 1, 69), (0, 1, 1, 72), (0, 2, 1.5, 77), (0, 3.5, 0.5, 76),
        (1, 0, 1, 76), (1, 1, 1, 72), (1, 2, 2, 69),
        (2, 0, 1.5, 74), (2, 1.5, 0.5, 72), (2, 2, 1, 74), (2, 3, 1, 77),
        (3, 0, 3, 72), (3, 3, 1, 69),
        (4, 0, 1, 69), (4, 1, 1, 74), (4, 2, 1, 77), (4, 3, 1, 81),
        (5, 0, 1.5, 79), (5, 1.5, 0.5, 77), (5, 2, 2, 74),
        (6, 0, 1, 77), (6, 1, 1, 74), (6, 2, 1, 70), (6, 3, 1, 67),
        (7, 0, 1.5, 76), (7, 1.5, 0.5, 74), (7, 2, 2, 72),
    ]
    parts = []
    for bar, (root, pad) in enumerate(chords):
        t = bar * 4 * beat
        parts.append((t, pad_chord(pad, 4 * beat, 0.6, 0.9, seed=bar), 0.05))
        parts.append((t, lowpass(pluck(midi_hz(root), 2.2, 0.25, seed=200 + bar), 1200), 0.6))
        parts.append((t + 2 * beat, lowpass(pluck(midi_hz(root + 7), 1.8, 0.25, seed=300 + bar), 1200), 0.42))
    for bar, at, beats, note in melody:
        parts.append((bar * 4 * beat + at * beat, music_box(midi_hz(note), max(1.2, beats * beat + 0.8)), 0.32))
    mix = render_loop(length, parts)
    mix = echo(mix, 0.75 * beat, feedback=0.3, mix=0.22)
    mix = reverb(mix, 0.5, 0.8, loop=True)
    return normalize(soft_clip(normalize(mix, 1.1)), 0.8)


def main_back():
    # An easy-going island tune: harp-like plucked arpeggios, a marimba melody, a wooden pulse.
    bpm = 100.0
    beat = 60.0 / bpm
    bars = 8
    length = bars * 4 * beat
    chords = [(48, (0, 4, 7)), (43, (0, 4, 7)), (45, (0, 3, 7)), (41, (0, 4, 7)),
              (48, (0, 4, 7)), (43, (0, 4, 7)), (41, (0, 4, 7)), (43, (0, 4, 7))]   # C G Am F C G F G
    melody = [
        (0, 0, 0.5, 76), (0, 0.5, 0.5, 79), (0, 1, 1, 81), (0, 2, 1, 79), (0, 3, 1, 76),
        (1, 0, 1, 74), (1, 1, 0.5, 79), (1, 1.5, 0.5, 76), (1, 2, 2, 74),
        (2, 0, 0.5, 72), (2, 0.5, 0.5, 76), (2, 1, 1, 81), (2, 2, 0.5, 79), (2, 2.5, 0.5, 76), (2, 3, 1, 72),
        (3, 0, 1, 72), (3, 1, 1, 69), (3, 2, 1, 72), (3, 3, 1, 74),
        (4, 0, 0.5, 76), (4, 0.5, 0.5, 79), (4, 1, 1, 84), (4, 2, 1, 81), (4, 3, 1, 79),
        (5, 0, 0.5, 81), (5, 0.5, 0.5, 79), (5, 1, 1, 76), (5, 2, 1, 74), (5, 3, 1, 67),
        (6, 0, 1, 69), (6, 1, 1, 72), (6, 2, 0.5, 74), (6, 2.5, 0.5, 76), (6, 3, 1, 72),
        (7, 0, 1.5, 74), (7, 1.5, 0.5, 76), (7, 2, 1, 74),
    ]
    arpeggio = (0, 1, 2, 3, 4, 3, 2, 1)  # up and down the chord's tones
    parts = []
    for bar, (root, triad) in enumerate(chords):
        t0 = bar * 4 * beat
        tones = (0, 7, 12, 12 + triad[1], 19)  # root, fifth, octave, tenth, twelfth
        for k, step in enumerate(arpeggio):
            note = root + 12 + tones[step]
            parts.append((t0 + k * 0.5 * beat, lowpass(pluck(midi_hz(note), 1.1, 0.45, seed=bar * 16 + k), 3500), 0.18))
        parts.append((t0, lowpass(pluck(midi_hz(root - 12), 1.6, 0.2, seed=500 + bar), 1200), 0.65))
        parts.append((t0 + 2.5 * beat, lowpass(pluck(midi_hz(root - 5), 1.0, 0.2, seed=600 + bar), 1200), 0.48))
        for b in range(4):
            # A soft low thump on one and three, a wooden tock on two and four, shaker on the offbeats.
            if b % 2 == 0:
                parts.append((t0 + b * beat, glide(95, 50, 0.25, 0.08, 0.07), 0.35))
            else:
                parts.append((t0 + b * beat, partials_tone(820, 0.1, [(1.0, 1.0, 0.02), (2.4, 0.5, 0.01)]), 0.12))
            parts.append((t0 + (b + 0.5) * beat, decay(highpass(noise(0.06, 700 + bar * 4 + b), 5000), 0.015), 0.1))
    for bar, at, beats, note in melody:
        parts.append((bar * 4 * beat + at * beat, marimba(midi_hz(note), max(0.6, beats * beat + 0.3)), 0.42))
    mix = render_loop(length, parts)
    mix = reverb(mix, 0.35, 0.6, loop=True)
    return normalize(soft_clip(normalize(mix, 1.1)), 0.8)


SOUNDS = {
    "sfx_check": sfx_check,
    "sfx_article": sfx_article,
    "sfx_cloud": sfx_cloud,
    "sfx_pushTree": sfx_push_tree,
    "sfx_fallWater": sfx_fall_water,
    "sfx_fallFloor": sfx_fall_floor,
    "sfx_kick": sfx_kick,
    "sfx_moveTrunk": sfx_move_trunk,
    "sfx_playerMove": sfx_player_move,
    "sfx_openBox": sfx_open_box,
    "sfx_getBoxItems": sfx_get_box_items,
    "homeBack": home_back,
    "mainBack": main_back,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets", "audio"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out, help="folder for the WAV files")
    parser.add_argument("names", nargs="*", help="only these clips (default: all)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    names = args.names or list(SOUNDS)
    total = 0
    for name in names:
        if name not in SOUNDS:
            parser.error("unknown clip " + name)
        x = SOUNDS[name]()
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, x)
        size = os.path.getsize(path)
        total += size
        print("%-16s %6.2f s %8d bytes" % (name, len(x) / RATE, size))
    print("total %d bytes" % total)
    if not args.names and total > SIZE_LIMIT:
        print("the sounds are larger than %d bytes" % SIZE_LIMIT, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
