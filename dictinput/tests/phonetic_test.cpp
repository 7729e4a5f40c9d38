// Pinyin input codes: the syllable table and GetPhonetic's GetHead and GetPYM.
#include "dictinput/phonetic.h"
#include "dictinput/syllabletable.h"
#include "platform/automation/classstore.h"
#include "platform/seams/testsession.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace platform::automation;

namespace {

// Checks how text becomes pinyin initials and syllables: a non-ASCII character is looked up in a
// table of rows, and the lowest row id holding it decides the syllable. The conversion helpers
// create a new automation object for each call, so text kept by one call cannot reach the next.
// The tests about kept text and failures hold on to one object instead. The table tests call the
// row functions directly, with ids from 101 to 484. The table fault lives outside the object, so
// the test that sets it must also clear it.
ObjectPtr phonetic() { return createObject(u"Pellary.GetPhonetic"); }

QString head(const QString& text) { return phonetic()->call(u"GetHead", text).toString(); }
QString syllables(const QString& text) { return phonetic()->call(u"GetPYM", text).toString(); }

// One input with both expected results. ASCII letters, digits, blanks, '.' and '%' are copied as
// they stand, while '-', brackets, tabs, line ends and characters found in no row are dropped. In
// ０．５ｇ the first three have rows (LING, DIAN, WU) and ｇ has none, so the initials are LDW.
struct Vector {
    const char* text;
    // Blanks stay here even at the ends: three blanks give three blanks, and "Ⅹ ⅰ" gives "S "
    // because ⅰ has no row but the blank before it is kept.
    const char* initials;
    // A syllable brings its own blank after it, a copied ASCII character does not, and a blank
    // left at the end is cut. So 中A国 builds "ZHONG ", "A", "GUO " and ends as "ZHONG AGUO", while
    // the blank in "中 国" adds to the syllable's own and leaves two.
    const char* syllables;
};

// clang-format off
const Vector kVectors[] = {
    {"中国",      "ZG",    "ZHONG GUO"},
    {"维生素C",   "WSSC",  "WEI SHENG SU C"},
    {"5%葡萄糖",  "5%PTT", "5%PU TAO TANG"},
    {"a-b",       "ab",    "ab"},
    {"中A国",     "ZAG",   "ZHONG AGUO"},
    {"A中",       "AZ",    "AZHONG"},
    {"中 国",     "Z G",   "ZHONG  GUO"},
    {"   ",       "   ",   ""},
    {"广州",      "AZ",    "AN ZHOU"},
    {"长春",      "CC",    "CHANG CHUN"},
    {"重庆",      "CQ",    "CHONG QING"},
    {"单据",      "CJ",    "CHAN JU"},
    {"区",        "O",     "OU"},
    {"阿司匹林",  "ASYL",  "A SI YA LIN"},
    {"得",        "",      ""},
    {"０．５ｇ",  "LDW",   "LING DIAN WU"},
    {"Ⅷ号",      "BH",    "BA HAO"},
    // Signs, the four skipped characters, characters in no row, outside the BMP, NUL.
    {"　中、国，－", "ZG",  "ZHONG GUO"},
    {"德很顺走",  "",      ""},
    {"(1.5%)",    "1.5%",  "1.5%"},
    {"中\t国\r\n", "ZG",   "ZHONG GUO"},
    {"中😀国",    "ZG",    "ZHONG GUO"},
    {"Ⅹ ⅰ",     "S ",    "SHI"},
};
// clang-format on

}  // namespace

TEST(PellaryPhonetic, TestVectorsThroughTheAutomationObject)
{
    for (const Vector& v : kVectors) {
        const QString text = QString::fromUtf8(v.text);
        EXPECT_EQ(head(text), QString::fromUtf8(v.initials)) << v.text;
        EXPECT_EQ(syllables(text), QString::fromUtf8(v.syllables)) << v.text;
        // The plain function has to agree with the automation method, so a change in either one
        // alone shows up here.
        EXPECT_EQ(pellary::MakeInitials(text), QString::fromUtf8(v.initials)) << v.text;
    }
    // The NUL case cannot stand in the vector table: those are C strings, and fromUtf8 would stop
    // at the NUL and never see 国.
    const QString withNul = QStringLiteral("中") + QChar(0) + QStringLiteral("国");
    EXPECT_EQ(head(withNul), QStringLiteral("ZG"));
}

TEST(PellaryPhonetic, ZiChuanIsKeptAndPymOnlyEmptied)
{
    // One object serves the whole test, since each step depends on the text and pym left by the
    // steps before it.
    ObjectPtr o = phonetic();
    EXPECT_EQ(o->call(u"GetHead").toString(), QString());
    EXPECT_EQ(o->call(u"GetHead", QString()).toString(), QString());
    EXPECT_EQ(o->get(u"pym").toString(), QString());

    // A value no conversion would produce, so the later checks can tell "left alone" from
    // "overwritten" and from "emptied".
    o->put(u"pym", QStringLiteral("stored"));
    // Member names are matched without regard to case, as the spellings gethead, GetPym, GETHEAD
    // and ziChuan show here.
    EXPECT_EQ(o->call(u"gethead", QStringLiteral("中国")).toString(), QStringLiteral("ZG"));
    EXPECT_EQ(o->get(u"pym").toString(), QStringLiteral("stored"));  // a result never goes there
    EXPECT_EQ(o->get(u"ZiChuan").toString(), QStringLiteral("中国"));
    EXPECT_EQ(o->call(u"GetHead").toString(), QStringLiteral("ZG"));
    // An empty argument counts like a missing one: it does not replace the kept 中国, which is
    // converted again.
    EXPECT_EQ(o->call(u"GetPym", QString()).toString(), QStringLiteral("ZHONG GUO"));

    o->put(u"ziChuan", QStringLiteral("重庆"));
    EXPECT_EQ(o->call(u"GETHEAD").toString(), QStringLiteral("CQ"));

    // Only setting the property directly clears the kept text, because an empty argument would
    // fall back to 重庆.
    o->put(u"ZiChuan", QString());
    EXPECT_EQ(o->call(u"GetPYM").toString(), QString());
    EXPECT_EQ(o->get(u"pym").toString(), QString());  // emptied when there is nothing to convert
}

TEST(PellaryPhonetic, InternalFailureGoesToAMessageBoxOnlyForGetHead)
{
    // The session has to exist before the failing calls, as it collects their message boxes for
    // the checks below.
    platform::seams::TestSession session;
    pellary::testing::setTableFault(QStringLiteral("找不到资源"));
    ObjectPtr o = phonetic();
    EXPECT_EQ(o->call(u"GetHead", QStringLiteral("中国")).toString(), QString());
    EXPECT_EQ(o->call(u"GetPYM", QStringLiteral("中国")).toString(), QString());
    EXPECT_EQ(o->call(u"GetHead", QStringLiteral("ab")).toString(), QStringLiteral("ab"));  // no look-up
    // The fault is cleared before the ASSERT, which leaves the test when it fails and would
    // otherwise carry the fault into later tests.
    pellary::testing::setTableFault(std::nullopt);

    // Three calls under the fault, one message: GetHead on 中国 reports it, GetPYM fails silently
    // with an empty result, and "ab" is copied without touching the table.
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("Pellary"));
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("找不到资源"));
    EXPECT_EQ(session.messages()[0].buttons, platform::seams::Buttons::OK);
    EXPECT_EQ(o->call(u"GetHead", QStringLiteral("中国")).toString(), QStringLiteral("ZG"));
}

// ---------------------------------------------------------------------------------------------
// The table

TEST(PellarySyllableTable, RowsInIdOrder)
{
    const QString expected = QStringLiteral(
        "a ai an ang ao ba bai dian ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca cai can cang cao "
        "ce cen ceng cha chai chan chang chao che chen cheng chong chou chu chuai chuan chuang chui chun chuo ci "
        "cong cou cu cuan cun cuo da dai dan dang dao deng di dia dian diao die ding dong dou du duan dui dun duo "
        "ei en er fa fan fang fei fen feng fu ga gai gan gang gao ge gen geng gong gou gu gua guai guan guang gui "
        "gun guo ha hai han hang hao he heng hong hou hu hua huai huan huang hui hun huo ji jia jian jiang jiao jie "
        "jin jing jiu ju juan jue jun ka kai kan kang kao ke ken keng kong kou ku kua kuai kuan kuang kui kun kuo "
        "la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu long lou lu luan lun luo ma mai "
        "man mang mao mei men meng mi mian miao mie min ming mo mou mu na nai nan nang nao ne nei nen neng ni nian "
        "niang niao nie nin ning niu nong nou nu nuan nue nuo ou pa pai pan pang pao pei pen peng pian piao pie "
        "pin ping po pou pu qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qun ran rang rao re ren reng "
        "ri rong rou ru ruan rui run ruo sa sai san sang sao se sen seng sha shai shan shang shao she shen sheng "
        "shi shou shu shua shuai shuan shuang shui shuo si song sou su suan sui sun suo ta tai tan tang tao te "
        "teng ti tian tiao tie ting tong tou tu tuan tui tun tuo wa wai wan wang wei wen weng wo wu xi xia xian "
        "xiang xiao xie xin xing xiong xiu xu xuan xue xun ya yan yang yao ye yi yin ying yo yong you yu yuan yue "
        "yun za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhen zheng zhi zhong zhou zhu zhua "
        "zhuai zhuan zhuang zhui zhun zhuo zi zong zu zuan zui zun zuo pi chi");
    const QStringList names = expected.split(u' ');
    // Must be fatal, since the loop indexes names by id and a shorter list would be read past its
    // end.
    ASSERT_EQ(names.size(), pellary::kSyllableRowCount);
    // Syllables without a row. Among them are de, hen, shun and zou, the readings of 德, 很, 顺 and
    // 走, which the conversion skips.
    const QSet<QString> absent{"cui", "de", "diu", "e", "hei", "hen", "jiong", "lue", "miu", "o", "shun", "zou"};
    for (int id = pellary::kFirstSyllableRow; id <= pellary::kLastSyllableRow; ++id) {
        const QString name = names[id - pellary::kFirstSyllableRow];
        const QStringView row = pellary::syllableRow(id);
        SCOPED_TRACE(id);
        // A row starts with its name padded to 12 columns, and the characters follow from column
        // 12. "an" is therefore followed by ten blanks.
        EXPECT_EQ(row.left(12), name.leftJustified(12, u' '));
        EXPECT_EQ(pellary::syllableText(id), name.toUpper());
        EXPECT_EQ(pellary::syllableInitial(id), name.toUpper().at(0).unicode());
        const bool ends = row.endsWith(u"\r\n");
        // Four rows end without CR LF, so code that reads rows cannot count on a line end being
        // there.
        EXPECT_EQ(ends, id != 101 && id != 107 && id != 108 && id != 483);
        EXPECT_FALSE(absent.contains(name));
    }
    EXPECT_THROW(pellary::syllableRow(100), std::out_of_range);
    EXPECT_THROW(pellary::syllableRow(485), std::out_of_range);
}

TEST(PellarySyllableTable, TellingRowsHoldExactly)
{
    EXPECT_EQ(pellary::syllableRow(101), u"a           阿啊");
    EXPECT_EQ(pellary::syllableRow(103), u"an          安按广厂暗岸案俺\r\n");
    EXPECT_EQ(pellary::syllableRow(106), u"ba          8８Ⅷ把八吧巴拔\r\n");
    EXPECT_EQ(pellary::syllableRow(108), u"dian        ．.");
    EXPECT_EQ(pellary::syllableRow(198), u"guang       光广逛咣犷桄\r\n");
    EXPECT_EQ(pellary::syllableRow(483).left(12), u"pi          ");
    EXPECT_EQ(pellary::syllableRow(484).left(12), u"chi         ");

    // The doubled zhi row: head and characters, CR LF, the head again with a longer list.
    const QString zhi = pellary::syllableRow(465).toString();
    const QStringList lines = zhi.split(QStringLiteral("\r\n"));
    // Two lines plus the empty piece after the closing CR LF. The second head thus lies among the
    // row's characters, yet the row still counts as one syllable.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(u"zhi         "));
    EXPECT_TRUE(lines[1].startsWith(u"zhi         "));
    EXPECT_GT(lines[1].size(), lines[0].size());
    EXPECT_EQ(lines[2], QString());
    EXPECT_TRUE(lines[0].contains(u'之'));

    // Returns the first row with that name, or 0, which is no valid id. Names can repeat: dian is
    // both row 108, holding only the full stops, and row 163, holding 点.
    auto rowNamed = [](QStringView name) {
        for (int id = pellary::kFirstSyllableRow; id <= pellary::kLastSyllableRow; ++id)
            if (pellary::syllableRow(id).left(12).trimmed() == name)
                return id;
        return 0;
    };
    const std::pair<const char16_t*, const char16_t*> numerals[] = {
        {u"yi", u"1１Ⅰ"}, {u"er", u"2２Ⅱ"}, {u"san", u"3３Ⅲ"}, {u"si", u"4４Ⅳ"}, {u"wu", u"5５Ⅴ"}, {u"liu", u"6６Ⅵ"},
        {u"qi", u"7７Ⅶ"}, {u"ba", u"8８Ⅷ"}, {u"jiu", u"9９Ⅸ"}, {u"ling", u"0０"}, {u"shi", u"Ⅹ"}};
    for (const auto& [name, lead] : numerals) {
        const QStringView row = pellary::syllableRow(rowNamed(name));
        const QStringView chars = row.mid(12);
        EXPECT_TRUE(chars.startsWith(lead)) << QStringView(name).toString().toStdString();
        // The leading run of digits and numerals is exactly the given one.
        qsizetype n = 0;
        // Counts characters outside 0x2E80 to 0xFEFF, which covers ASCII and full-width digits and
        // Roman numerals but not the Chinese characters. For ba it passes 8, ８ and Ⅷ and stops at
        // 把 with 3, so an extra sign that startsWith would miss is caught.
        while (n < chars.size() && (chars[n].unicode() < 0x2E80 || chars[n].unicode() >= 0xFF00))
            ++n;
        EXPECT_EQ(n, QStringView(lead).size()) << QStringView(name).toString().toStdString();
    }
    EXPECT_EQ(rowNamed(u"dian"), 108);
}

// The readings named in the case remarks belong to rows with lower ids than the expected ones. As
// dan comes before shi, 石 listed under dan would turn SHI into DAN, so adding a character to an
// early row can change existing codes.
TEST(PellaryPhonetic, CharactersOfSeveralReadingsTakeTheirCommonOne)
{
    // the common reading's row comes first; the readings the table's examples fix stay
    const struct {
        const char16_t* text;
        const char16_t* syllables;
        const char16_t* initials;
    } cases[] = {
        {u"李小红", u"LI XIAO HONG", u"LXH"},  // not gong
        {u"石磊", u"SHI LEI", u"SL"},          // not dan
        {u"万芳", u"WAN FANG", u"WF"},         // not mo
        {u"叶青", u"YE QING", u"YQ"},          // not xie
        {u"沈阳", u"SHEN YANG", u"SY"},        // not chen
        {u"张无忌", u"ZHANG WU JI", u"ZWJ"},   // not mo
        {u"齐奇", u"QI QI", u"QQ"},            // not ji
        {u"血压", u"XUE YA", u"XY"},
        {u"说明", u"SHUO MING", u"SM"},        // not shui
        {u"行医", u"XING YI", u"XY"},          // not hang
        {u"北京市", u"BEI JING SHI", u"BJS"},  // not fu
        {u"咳嗽", u"KE SOU", u"KS"},           // not hai
        {u"长春", u"CHANG CHUN", u"CC"},
        {u"重庆", u"CHONG QING", u"CQ"},
        {u"单据", u"CHAN JU", u"CJ"},
        {u"广州", u"AN ZHOU", u"AZ"},
        {u"区", u"OU", u"O"},
        {u"阿司匹林", u"A SI YA LIN", u"ASYL"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(syllables(text), QString::fromUtf16(c.syllables)) << text.toStdString();
        EXPECT_EQ(head(text), QString::fromUtf16(c.initials)) << text.toStdString();
    }
}

// 广 stands in rows 103 and 198 and so reads AN, not GUANG. ASCII has to be kept out of the search:
// '8' would otherwise match row 106 and become BA, and a blank would match the padding of the
// first row.
TEST(PellarySyllableTable, TheLowestIdDecides)
{
    EXPECT_EQ(pellary::syllableRowOf(u'广'), 103);
    EXPECT_TRUE(pellary::syllableRow(198).contains(u'广'));
    EXPECT_EQ(pellary::syllableRowOf(u'厂'), 103);
    // 匹 is also in row 483, but ya has a lower id, which is why 阿司匹林 gives A SI YA LIN.
    EXPECT_EQ(pellary::syllableRowOf(u'匹'), pellary::syllableRowOf(u'压'));  // row ya
    EXPECT_TRUE(pellary::syllableRow(483).contains(u'匹'));
    EXPECT_EQ(pellary::syllableRowOf(u'．'), 108);
    EXPECT_EQ(pellary::syllableRowOf(u'点'), 163);
    EXPECT_EQ(pellary::syllableRowOf(u'Ⅹ'), pellary::syllableRowOf(u'十'));
    // 0 stands for "no row", and the conversion then leaves the character out of both results.
    for (char16_t c : {u'德', u'得', u'很', u'顺', u'走', u'ｇ'})
        EXPECT_EQ(pellary::syllableRowOf(c), 0) << int(c);
    // ASCII is never searched, though rows hold letters, digits, blanks and line ends.
    for (char16_t c : {u'a', u'8', u'.', u' ', u'\r', u'\n'})
        EXPECT_EQ(pellary::syllableRowOf(c), 0) << int(c);
}
