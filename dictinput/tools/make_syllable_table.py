#!/usr/bin/env python3
"""Builds the syllable table of GetPhonetic (data/syllable_rows.inc).

The table has 384 rows, ids 101 to 484. A row is a syllable left-aligned in 12
columns followed by the characters that read so. The characters are those of
GB 2312 grouped under their Mandarin readings, taken from Unihan_Readings.txt
(Debian package unicode-data). A character stands in the row of every one of its
readings; the row with the lowest id decides when the table is searched.

Readings come from kMandarin, kXHC1983, kTGHZ2013 and kHanyuPinlu. kHanyuPinyin
is left out: its archaic readings would move everyday characters to earlier rows
(葡 to bei, 司 to ci). Tone marks are dropped and ü is written u (nü -> nu,
lüe -> lue). Readings without a row (de, e, shun, zou ...) place nothing.

A character with several readings is left out of the rows before the row of its
customary reading (the first of kMandarin, or CUSTOMARY where kMandarin gives a rarer
one), so that the lowest row gives that reading: 红 reads hong, not gong; 咳 ke, not hai. The characters the telling rows and examples pin (PINNED) keep
every row.

A few rows are fixed by hand (see FIXED_ROWS, NUMERALS, EXTRA) and override the
data.

With --order PATH it also writes the order of the embedded store's text collation for
CJK ideographs (platform/data/pinyinorder.inc): every ideograph with a kMandarin reading,
by that reading (see collation_order).

Usage:
  make_syllable_table.py [--unihan PATH] [--output PATH]   write the table
  make_syllable_table.py [--unihan PATH] --check PATH      exit 1 when PATH differs
"""

import argparse
import bz2
import collections
import sys
import unicodedata

SYLLABLES = """
a ai an ang ao ba bai dian ban bang bao bei ben beng bi bian biao bie bin bing bo bu
ca cai can cang cao ce cen ceng cha chai chan chang chao che chen cheng chong chou chu
chuai chuan chuang chui chun chuo ci cong cou cu cuan cun cuo da dai dan dang dao deng
di dia dian diao die ding dong dou du duan dui dun duo ei en er fa fan fang fei fen feng
fu ga gai gan gang gao ge gen geng gong gou gu gua guai guan guang gui gun guo ha hai han
hang hao he heng hong hou hu hua huai huan huang hui hun huo ji jia jian jiang jiao jie
jin jing jiu ju juan jue jun ka kai kan kang kao ke ken keng kong kou ku kua kuai kuan
kuang kui kun kuo la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu
long lou lu luan lun luo ma mai man mang mao mei men meng mi mian miao mie min ming mo
mou mu na nai nan nang nao ne nei nen neng ni nian niang niao nie nin ning niu nong nou
nu nuan nue nuo ou pa pai pan pang pao pei pen peng pian piao pie pin ping po pou pu qi
qia qian qiang qiao qie qin qing qiong qiu qu quan que qun ran rang rao re ren reng ri
rong rou ru ruan rui run ruo sa sai san sang sao se sen seng sha shai shan shang shao she
shen sheng shi shou shu shua shuai shuan shuang shui shuo si song sou su suan sui sun suo
ta tai tan tang tao te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo wa wai wan
wang wei wen weng wo wu xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun ya
yan yang yao ye yi yin ying yo yong you yu yuan yue yun za zai zan zang zao ze zei zen
zeng zha zhai zhan zhang zhao zhe zhen zheng zhi zhong zhou zhu zhua zhuai zhuan zhuang
zhui zhun zhuo zi zong zu zuan zui zun zuo pi chi
""".split()

FIRST_ID = 101
READING_FIELDS = ("kMandarin", "kXHC1983", "kTGHZ2013", "kHanyuPinlu")

# Rows whose characters are fixed exactly (in this order), whatever the data says.
FIXED_ROWS = {
    101: "阿啊",
    103: "安按广厂暗岸案俺",
    106: "把八吧巴拔",
    108: "．.",
    198: "光广逛咣犷桄",
}

# Digits, full-width digits and Roman numerals lead the rows of their Chinese reading.
NUMERALS = {
    "yi": "1１Ⅰ", "er": "2２Ⅱ", "san": "3３Ⅲ", "si": "4４Ⅳ", "wu": "5５Ⅴ",
    "liu": "6６Ⅵ", "qi": "7７Ⅶ", "ba": "8８Ⅷ", "jiu": "9９Ⅸ", "ling": "0０", "shi": "Ⅹ",
}

# Characters placed in a row that the data does not give them.
EXTRA = {"匹": ["ya"]}

# Customary readings where kMandarin's first is not the everyday one: 咳 (kMandarin hai)
# is read ke in 咳嗽.
CUSTOMARY = {"咳": "ke"}

# Characters whose rows stay as the data gives them: the telling rows and examples of the
# table keep their first rows (广 an, 厂 an, 长 chang, 重 chong, 单 chan, 区 ou, 匹 ya).
PINNED = set("广厂长重单区匹")

# Rows that end without CR LF.
NO_LINE_END = {101, 107, 108, 483}

# The row that holds its line twice: first with the level-1 characters, then with all.
DOUBLED_ROW = 465


def plain_reading(text):
    """A reading without tone marks, ü written u; None when it is not a syllable."""
    decomposed = unicodedata.normalize("NFD", text)
    letters = "".join(ch for ch in decomposed if not unicodedata.combining(ch))
    letters = letters.replace("ü", "u").replace("v", "u").lower()
    return letters if letters.isascii() and letters.isalpha() else None


def read_unihan(path):
    """Every reading of each character, and its customary one (kMandarin's first)."""
    readings = collections.defaultdict(set)
    customary = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field not in READING_FIELDS:
                continue
            ch = chr(int(code[2:], 16))
            if field == "kMandarin":
                first = plain_reading(value.split()[0])
                if first:
                    customary[ch] = first
            for token in value.split():
                if ":" in token:  # kXHC1983, kTGHZ2013: "page.position:reading[,reading]"
                    token = token.split(":", 1)[1]
                token = token.split("(", 1)[0]  # kHanyuPinlu: "reading(frequency)"
                for item in token.split(","):
                    r = plain_reading(item)
                    if r:
                        readings[ch].add(r)
    return readings, customary


def gb2312_characters():
    """The 6,763 Chinese characters of GB 2312 in code order, with their level."""
    chars = []
    for b1 in range(0xB0, 0xF8):
        for b2 in range(0xA1, 0xFF):
            try:
                ch = bytes([b1, b2]).decode("gb2312")
            except UnicodeDecodeError:
                continue
            chars.append((ch, 1 if b1 < 0xD8 else 2))
    return chars


def build_rows(readings, customary):
    ids = {}
    for i, s in enumerate(SYLLABLES):
        ids.setdefault(s, []).append(FIRST_ID + i)
    # the first row of a syllable that the data fills
    first_row = {s: min(i for i in rows if i not in FIXED_ROWS) for s, rows in ids.items()
                 if any(i not in FIXED_ROWS for i in rows)}
    members = collections.defaultdict(list)  # syllable -> [(char, level)]
    for ch, level in gb2312_characters():
        own = CUSTOMARY.get(ch, customary.get(ch))
        for r in sorted(readings.get(ch, set()) | set(EXTRA.get(ch, []))):
            if r not in ids:
                continue
            if ch not in PINNED and own in first_row and r in first_row and first_row[r] < first_row[own]:
                continue  # a row before the customary reading's
            members[r].append((ch, level))

    rows = []
    for i, s in enumerate(SYLLABLES):
        row_id = FIRST_ID + i
        head = s.ljust(12)
        if row_id in FIXED_ROWS:
            text = head + NUMERALS.get(s, "") + FIXED_ROWS[row_id]
        elif row_id == DOUBLED_ROW:
            first = "".join(ch for ch, level in members[s] if level == 1)
            whole = "".join(ch for ch, _ in members[s])
            text = head + NUMERALS.get(s, "") + first + "\r\n" + head + NUMERALS.get(s, "") + whole
        else:
            text = head + NUMERALS.get(s, "") + "".join(ch for ch, _ in members[s])
        if row_id not in NO_LINE_END:
            text += "\r\n"
        rows.append((row_id, text))
    return rows


def statistics(rows):
    gb = [ch for ch, _ in gb2312_characters()]
    in_rows = collections.Counter()
    for _, text in rows:
        for ch in set(text):
            if ord(ch) >= 0x4E00:
                in_rows[ch] += 1
    placed = sum(1 for ch in gb if ch in in_rows)
    several = sum(1 for ch in gb if in_rows[ch] > 1)
    return placed, len(gb) - placed, several


TONES = {"\u0304": 1, "\u0301": 2, "\u030c": 3, "\u0300": 4}


def sort_reading(text):
    """(letters with ü as v, tone 1-5) of a reading; None when it is not a syllable."""
    decomposed = unicodedata.normalize("NFD", text.lower())
    tone = next((TONES[ch] for ch in decomposed if ch in TONES), 5)
    letters = unicodedata.normalize("NFC", "".join(ch for ch in decomposed if ch not in TONES))
    letters = letters.replace("ü", "v")
    return (letters, tone) if letters.isascii() and letters.isalpha() else None


def collation_order(unihan_path):
    """The CJK ideographs (U+3400 to U+9FFF) that have a customary reading, ordered by it:
    letters (ü after u), tone, GB 2312's level-1 then level-2 characters in code order (level 1
    is in pinyin order itself), then the rest in code point order."""
    gb = {ch: (level, i) for i, (ch, level) in enumerate(gb2312_characters())}
    keys = {}
    with bz2.open(unihan_path, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            cp = int(code[2:], 16)
            if field != "kMandarin" or not 0x3400 <= cp <= 0x9FFF:
                continue
            reading = sort_reading(value.split()[0])
            if reading:
                keys[chr(cp)] = reading + gb.get(chr(cp), (3, cp))
    return sorted(keys, key=lambda ch: keys[ch])


def render_order(order):
    lines = [
        "// Generated by dictinput/tools/make_syllable_table.py from Unihan_Readings.txt; do not edit.",
        f"// The text collation's order of {len(order)} CJK ideographs: by their customary pinyin reading",
        "// (letters, ü after u, then tone), within a reading GB 2312's level 1, level 2, then the rest.",
        "// clang-format off",
    ]
    for i in range(0, len(order), 40):
        lines.append("    u\"" + "".join(order[i:i + 40]) + "\"")
    lines.append("// clang-format on")
    return "\n".join(lines) + "\n"


def cpp_literal(text):
    out = []
    for ch in text:
        if ch == "\r":
            out.append("\\r")
        elif ch == "\n":
            out.append("\\n")
        elif ch in "\\\"":
            out.append("\\" + ch)
        else:
            out.append(ch)
    return 'u"' + "".join(out) + '"'


def render(rows, placed, missing, several):
    lines = [
        "// Generated by dictinput/tools/make_syllable_table.py from Unihan_Readings.txt; do not edit.",
        f"// {len(rows)} rows, ids {rows[0][0]} to {rows[-1][0]}; {placed} GB 2312 characters placed,",
        f"// {missing} in no row, {several} in more than one row.",
        "// clang-format off",
    ]
    for row_id, text in rows:
        lines.append(f"/* {row_id} */ {cpp_literal(text)},")
    lines.append("// clang-format on")
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--unihan", default="/usr/share/unicode/Unihan_Readings.txt.bz2")
    ap.add_argument("--output")
    ap.add_argument("--check")
    ap.add_argument("--order")
    ap.add_argument("--check-order")
    args = ap.parse_args()

    assert len(SYLLABLES) == 384, len(SYLLABLES)
    rows = build_rows(*read_unihan(args.unihan))
    text = render(rows, *statistics(rows))
    order = render_order(collation_order(args.unihan))
    if args.check or args.check_order:
        for path, wanted in ((args.check, text), (args.check_order, order)):
            if path:
                with open(path, encoding="utf-8", newline="") as f:
                    if f.read() != wanted:
                        print(f"{path} differs from what the generator makes", file=sys.stderr)
                        return 1
        return 0
    if args.order:
        with open(args.order, "w", encoding="utf-8", newline="\n") as f:
            f.write(order)
    if args.output:
        with open(args.output, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
