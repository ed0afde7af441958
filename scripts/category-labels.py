#!/usr/bin/env python3
"""Lists the labelled drum hits the category model learns from, as TSV lines
"file<TAB>category<TAB>kit": every velocity layer of every instrument of the kits
below, labelled by the kit author's instrument names.

    category-labels.py EXTRACTED_PACKAGES_DIR > labels.tsv

Only these kits are used; every other kit stays out so that it can test the model,
and the development set's hits (../shared/analysis/drums) only score it.
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

HYDROGEN_KITS = ["GMRockKit", "The Black Pearl 1.0", "TR808EmulationKit", "ElectricEmpireKit", "HardElectro1",
                 "VariBreaks", "Millo-Drums_v.1", "Millo_MultiLayered2", "Millo_MultiLayered3"]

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


def main():
    packages = sys.argv[1]
    for hits in (hydrogen_hits(packages), lmms_hits(packages)):
        for path, category, kit in hits:
            print(f"{path}\t{category}\t{kit}")


if __name__ == "__main__":
    main()
