"""Characters that change what a reader sees without being seen: a text holding one shows the
user one thing and gives the agent another. The tag block (a hidden copy of ASCII text),
bidirectional overrides, embeddings, isolates and marks (text drawn in another order than it
is read), zero-width characters but the two joiners real scripts need (U+200C, U+200D), the
other format characters that draw nothing (soft hyphen, invisible operators, interlinear
annotations, ...), private-use characters (drawn as whatever a font puts there), and a
variation selector right after another (a single one picks a glyph; a run of them carries
bytes). The application holds the same table (base/TypedText); both sides are tested on one
table of cases (tests/fixtures/engine/invisible-text.json).
"""

import unicodedata

# Inclusive ranges of code points refused wherever they stand.
REFUSED = (
    (0x00AD, 0x00AD),  # soft hyphen
    (0x061C, 0x061C),  # Arabic letter mark
    (0x180E, 0x180E),  # Mongolian vowel separator
    (0x200B, 0x200B),  # zero width space
    (0x200E, 0x200F),  # left-to-right and right-to-left marks
    (0x202A, 0x202E),  # embeddings and overrides
    (0x2060, 0x206F),  # word joiner, invisible operators, isolates, deprecated format characters
    (0xE000, 0xF8FF),  # private use
    (0xFEFF, 0xFEFF),  # zero width no-break space (a byte order mark inside text)
    (0xFFF9, 0xFFFB),  # interlinear annotation
    (0x13430, 0x1343F),  # Egyptian hieroglyph format controls
    (0x1BCA0, 0x1BCA3),  # shorthand format controls
    (0x1D173, 0x1D17A),  # musical symbol format controls
    (0xE0000, 0xE007F),  # tags
    (0xF0000, 0x10FFFF),  # supplementary private use
)


def _variation_selector(cp):
    return 0xFE00 <= cp <= 0xFE0F or 0xE0100 <= cp <= 0xE01EF


def refused(cp):
    """Whether the code point is refused wherever it stands."""
    return any(low <= cp <= high for low, high in REFUSED)


def find(text):
    """(index, code point) of the first character of the text that changes what a reader sees,
    or None."""
    previous = None
    for index, c in enumerate(text):
        cp = ord(c)
        if refused(cp) or (_variation_selector(cp) and previous is not None and _variation_selector(previous)):
            return index, cp
        previous = cp
    return None


def first_invisible(text):
    """The first code point of the text that changes what a reader sees, or None."""
    found = find(text)
    return None if found is None else found[1]


def name(cp):
    return "U+%04X" % cp


def without_invisible(text):
    """The text with every such character dropped."""
    kept, previous = [], None
    for c in text:
        cp = ord(c)
        if refused(cp) or (_variation_selector(cp) and previous is not None and _variation_selector(previous)):
            previous = cp
            continue
        kept.append(c)
        previous = cp
    return "".join(kept)


def as_read(text):
    """The text as a model reads it: the tags' hidden ASCII spelled out, the other invisible
    characters gone, and compatibility forms (full-width letters, ligatures) folded."""
    spelled = "".join(chr(ord(c) - 0xE0000) if 0xE0020 <= ord(c) <= 0xE007E else c for c in text)
    return unicodedata.normalize("NFKC", without_invisible(spelled))
