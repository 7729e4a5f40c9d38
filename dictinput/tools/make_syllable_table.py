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

A few rows are fixed by hand (see FIXED_ROWS, NUMERALS, EXTRA) and override the
data.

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
    readings = collections.defaultdict(set)
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field not in READING_FIELDS:
                continue
            ch = chr(int(code[2:], 16))
            for token in value.split():
                if ":" in token:  # kXHC1983, kTGHZ2013: "page.position:reading[,reading]"
                    token = token.split(":", 1)[1]
                token = token.split("(", 1)[0]  # kHanyuPinlu: "reading(frequency)"
                for item in token.split(","):
                    r = plain_reading(item)
                    if r:
                        readings[ch].add(r)
    return readings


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


def build_rows(readings):
    ids = {}
    for i, s in enumerate(SYLLABLES):
        ids.setdefault(s, []).append(FIRST_ID + i)
    members = collections.defaultdict(list)  # syllable -> [(char, level)]
    for ch, level in gb2312_characters():
        for r in sorted(readings.get(ch, set()) | set(EXTRA.get(ch, []))):
            if r in ids:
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
    args = ap.parse_args()

    assert len(SYLLABLES) == 384, len(SYLLABLES)
    rows = build_rows(read_unihan(args.unihan))
    text = render(rows, *statistics(rows))
    if args.check:
        with open(args.check, encoding="utf-8", newline="") as f:
            if f.read() != text:
                print(f"{args.check} differs from what the generator makes", file=sys.stderr)
                return 1
        return 0
    if args.output:
        with open(args.output, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
