#!/usr/bin/python3
# Reads a picture of the main window with OCR (tesseract, German) as a check that every caption is drawn whole:
# a letter whose strokes are lost reads as another letter or as nothing. Each caption must be found, spaces and
# case aside, with at most one letter in ten read differently (OCR's own slips at small sizes, one at least); a
# caption drawn without its thin strokes misses far more. Given captions, it looks for those instead of the main
# window's; a caption may wrap onto the next line.
#   read_captions.py PICTURE [CAPTION...]
import subprocess
import sys

CAPTIONS = ["Dateien hinzufügen", "Liste löschen", "Zieldatei:", "Zieldatei festlegen", "Verkettieren",
            "Quelldateien hinzufügen über Knopf oder Drag & Drop", "Dateiname der Zieldatei festlegen oder ändern",
            "Auf \"Verkettieren\" klicken", "Fertig!"]


def squeezed(text):
    return "".join(text.split()).lower()


def distance_anywhere(needle, haystack):
    # The fewest edits that make needle out of some part of haystack (Sellers' algorithm).
    previous = [0] * (len(haystack) + 1)
    for i, wanted in enumerate(needle, 1):
        current = [i] + [0] * len(haystack)
        for j, seen in enumerate(haystack, 1):
            current[j] = min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (wanted != seen))
        previous = current
    return min(previous)


def main():
    picture = sys.argv[1]
    captions = sys.argv[2:] or CAPTIONS
    # Three times the size, in grey: tesseract reads text of 10 pixels poorly.
    big = picture + ".ocr.png"
    subprocess.run(["convert", picture, "-scale", "300%", "-colorspace", "Gray", big], check=True)
    text = subprocess.run(["tesseract", big, "-", "-l", "deu", "--psm", "6"], check=True, capture_output=True,
                          text=True).stdout
    lines = [squeezed(line) for line in text.splitlines() if line.strip()]
    lines.append("".join(lines))  # a box's text may wrap
    missing = [caption for caption in captions
               if min((distance_anywhere(squeezed(caption), line) for line in lines), default=99) >
               max(1, len(squeezed(caption)) // 10)]
    if missing:
        print("not read whole: " + "; ".join(missing) + "\n--- read:\n" + text, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
