#!/usr/bin/env python3
"""Lists the labelled drum hits the category model learns from, as TSV lines
"file<TAB>category<TAB>kit": every velocity layer of every instrument of the kits
below, labelled by the kit author's instrument names (for a sound font, the names
of its samples, which it writes out as WAV files beside the extracted packages).

    category-labels.py EXTRACTED_PACKAGES_DIR > labels.tsv

Only these kits are used; every other kit stays out so that it can test the model,
and the development set's hits (../shared/analysis/drums) only score it.
"""
import os
import re
import struct
import sys
import wave
import xml.etree.ElementTree as ElementTree

HYDROGEN_KITS = ["GMRockKit", "The Black Pearl 1.0", "TR808EmulationKit", "ElectricEmpireKit", "HardElectro1",
                 "VariBreaks", "Millo-Drums_v.1", "Millo_MultiLayered2", "Millo_MultiLayered3"]
SOUND_FONTS = ["Black_Pearl_4_LV2"]

# The first rule whose pattern the name matches gives the category; names no rule
# matches, or that name two instruments, are left out.
RULES = [
    (r"rim ?shot|snare.?rim", "snare"),
    (r"side ?stick|stick|rim|rs_", "rim"),
    (r"clap|snap", "clap"),
    (r"hat|hh|chh|ohh", "hihat"),
    (r"whistle|click", "other"),
    (r"cowbell|conga|bongo|shaker|tamb|clav|agogo|cabasa|guiro|maraca|timbal|wood|triangle|cb\b|mc_cb",
     "percussion"),
    (r"crash|ride|splash|china|cymbal|bell", "cymbal"),
    (r"kick|bass ?drum|bassdrum|\bbd|bd_", "kick"),
    (r"snare|\bsd|sn_", "snare"),
    (r"tom", "tom"),
    (r"zap|fx", "other"),
]


def category_of(name):
    lowered = name.lower().replace("-", " ").replace("_", " ")
    for pattern, category in RULES:
        if re.search(pattern, lowered):
            return category
    return None


def kit_group(kit):
    """Kits that share recordings form one group: a test never has one on both sides."""
    lowered = kit.lower().replace("_", " ")
    if "black pearl" in lowered:
        return "Black Pearl"
    if lowered.startswith("millo"):
        return "Millo"
    return kit


def text_of(element, tag):
    for child in element.iter():
        if child.tag.split("}")[-1] == tag and child.text:
            return child.text.strip()
    return None


def instrument_files(instrument):
    """All velocity layers: they all sit in one kit group, so no test has one on both sides."""
    return [child.text.strip() for child in instrument.iter()
            if child.tag.split("}")[-1] == "filename" and child.text]


def hydrogen_hits(packages):
    root = os.path.join(packages, "usr/share/hydrogen/data/drumkits")
    for kit in HYDROGEN_KITS:
        folder = os.path.join(root, kit)
        tree = ElementTree.parse(os.path.join(folder, "drumkit.xml"))
        for instrument in tree.getroot().iter():
            if instrument.tag.split("}")[-1] != "instrument":
                continue
            category = category_of(text_of(instrument, "name") or "")
            if category is None:
                continue
            for name in instrument_files(instrument):
                path = os.path.join(folder, name)
                if os.path.isfile(path):
                    yield path, category, kit_group(kit)


def lmms_hits(packages):
    folder = os.path.join(packages, "usr/share/lmms/samples/drums")
    for name in sorted(os.listdir(folder)):
        if name.startswith("nasty_bass"):
            continue  # a bass drum or a bass note: the name does not say
        category = category_of(os.path.splitext(name)[0])
        if category is not None:
            yield os.path.join(folder, name), category, "lmms"


def riff_chunks(data, offset, end):
    while offset + 8 <= end:
        chunk_id, size = struct.unpack_from("<4sI", data, offset)
        yield chunk_id, offset + 8, size
        offset += 8 + size + (size & 1)


def sound_font_samples(data):
    """(name, rate, 16-bit sample bytes) of each sample of a sound font (RIFF "sfbk"):
    the sample headers ("shdr" in "pdta") point into the sample data ("smpl" in "sdta")."""
    lists = {data[start:start + 4]: (start + 4, start + size) for chunk_id, start, size in
             riff_chunks(data, 12, len(data)) if chunk_id == b"LIST"}
    chunks = {}
    for kind in (b"sdta", b"pdta"):
        for chunk_id, start, size in riff_chunks(data, *lists[kind]):
            chunks[chunk_id] = (start, size)
    samples, _ = chunks[b"smpl"]
    headers, size = chunks[b"shdr"]
    for index in range(size // 46 - 1):  # the last header only ends the list
        name, first, last, _, _, rate = struct.unpack_from("<20sIIIII", data, headers + 46 * index)
        yield name.split(b"\0")[0].decode("latin-1"), rate, data[samples + 2 * first:samples + 2 * last]


def camel_words(name):
    return re.sub(r"(?<=[a-z])(?=[A-Z0-9])", " ", name)


def sound_font_hits(packages):
    for font in SOUND_FONTS:
        with open(os.path.join(packages, "usr/share/sounds/sf2", font + ".sf2"), "rb") as file:
            data = file.read()
        folder = os.path.join(packages, "sound-font-samples", font)
        os.makedirs(folder, exist_ok=True)
        for name, rate, pcm in sound_font_samples(data):
            # "36-Pearl22Kick-1": the MIDI note, the instrument, the layer.
            category = category_of(camel_words(re.sub(r"^\d+-|-\d+$", "", name)))
            if category is None:
                continue
            path = os.path.join(folder, name + ".wav")
            with wave.open(path, "wb") as out:
                out.setnchannels(1)
                out.setsampwidth(2)
                out.setframerate(rate)
                out.writeframes(pcm)
            yield path, category, kit_group(font)


def main():
    packages = sys.argv[1]
    for hits in (hydrogen_hits(packages), sound_font_hits(packages), lmms_hits(packages)):
        for path, category, kit in hits:
            print(f"{path}\t{category}\t{kit}")


if __name__ == "__main__":
    main()
