// The card reader, the card number and the password digest.
#include "datafixture.h"

#include "platform/runtime/conversions.h"
#include "platform/settings/machine.h"
#include "workstation/data/cardreader.h"
#include "workstation/data/jiami.h"

using namespace writertest;
using outpdata::CardReader;

namespace {

// Answers each read with the next scripted status and data; records the calls.
class ScriptedReader final : public CardReader {
public:
    // Data left as {} is all zeros. A failing answer still overwrites the caller's buffer with it,
    // because readArea copies the data whatever the status is.
    struct Answer {
        unsigned char status;
        Data data{};
    };
    struct Call {
        unsigned char control, area, keySelector;
        Key key;
    };
    // The answers are owned here, but the call log is borrowed from the test and must outlive
    // every read. The reader itself passes to SetWorkstationCardReader, so the log pointer is how
    // the test sees the calls afterwards.
    explicit ScriptedReader(std::vector<Answer> answers, std::vector<Call>* calls)
        : answers_(std::move(answers)), calls_(calls)
    {
    }
    unsigned char readArea(unsigned char control, unsigned char area, unsigned char keySelector, const Key& key,
                           Serial&, Data& data) override
    {
        calls_->push_back({control, area, keySelector, key});
        // at() throws when there are more reads than scripted answers, so an unexpected extra read
        // breaks the test instead of passing on made-up data. The call is already logged by then.
        const Answer a = answers_.at(next_++);
        data = a.data;
        return a.status;
    }
    void beep(unsigned long) override {}

private:
    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    std::vector<Call>* calls_;
};

CardReader::Data digits()
{
    CardReader::Data d{};
    // Gives 1, 2 ... 9, 0, 1 ...: every byte prints as one digit, so a position in the card number
    // can be read off directly.
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<unsigned char>((i + 1) % 10);
    return d;
}

class CardReading : public WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        // A value that is not empty, so that a failed read which has to clear the number can be
        // told from one that left it alone.
        modIC::gICCardNo = QStringLiteral("old");
        setKey(QStringLiteral("A0A1A2A3A4A5"));
    }
    void TearDown() override
    {
        // Drops the scripted reader, whose log pointer refers to a local variable of the test that
        // has just ended.
        outpdata::SetWorkstationCardReader(nullptr);
        WriterTest::TearDown();
    }
    static void setKey(const QString& key)
    {
        platform::settings::writeMachineValue(QString::fromUtf16(modIC::SettingsKey),
                                              QString::fromUtf16(modIC::KeySetting), key);
    }
};

}  // namespace

TEST(CardNumber, CharactersTwoToNineteenOfTheDecimalBytes)
{
    // The bytes print as "1234567890...". The first character is skipped and the next 18 are
    // taken, so the number starts with 2.
    EXPECT_EQ(modIC::CardNumberOf(digits()), QStringLiteral("234567890123456789"));
    CardReader::Data d = digits();
    d[2] = 10;    // "10" shifts what follows by one
    d[4] = 255;   // "255" by two more
    // The bytes 1, 2, 10, 4, 255, 6 ... print as "12104255678...". Without its first character and
    // cut to 18 this is "210425567890123456": the cut counts characters, not bytes.
    EXPECT_EQ(modIC::CardNumberOf(d), QStringLiteral("210425567890123456"));
    EXPECT_EQ(modIC::CardNumberOf(CardReader::Data{}), QStringLiteral("000000000000000000"));
}

TEST_F(CardReading, EveryStatus)
{
    struct Case {
        const char* what;
        std::vector<ScriptedReader::Answer> answers;
        bool result;
        QString number;
        QStringList messages;
        std::size_t reads;
    };
    const QString driver = QStringLiteral("找不到读卡器的驱动库，请在机器设置 CardReaderLibrary 中指明读卡器库的位置。");
    // Area 12 decides the number, and area 13 is read after it when area 12 answered 0 or 8.
    // Statuses 12, 21 and 3 on area 12 stop after one read. A status 8 on area 13 costs a message
    // but not the result, while a 12 there makes the result false although the number is already
    // set.
    const Case cases[] = {
        {"read", {{0, digits()}, {0, {}}}, true, "234567890123456789", {}, 2},
        {"no card twice", {{8, {}}, {8, {}}}, false, "", {"请将卡放在感应区", "请将卡放在感应区"}, 2},
        {"no card on area 13 only", {{0, digits()}, {8, {}}}, true, "234567890123456789", {"请将卡放在感应区"}, 2},
        {"number on area 13 only is not taken", {{8, {}}, {0, digits()}}, false, "", {"请将卡放在感应区"}, 2},
        {"blank card", {{12, {}}}, false, "", {"此卡为空卡，请到收费处登记注册。"}, 1},
        {"blank card on area 13", {{0, digits()}, {12, {}}}, false, "234567890123456789",
         {"此卡为空卡，请到收费处登记注册。"}, 2},
        {"driver missing", {{21, {}}}, false, "", {driver}, 1},
        {"other fault", {{3, {}}}, false, "", {"异常"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.clearRecords();
        std::vector<ScriptedReader::Call> calls;
        // A new reader for each case starts again at the first answer and writes to this round's
        // log.
        outpdata::SetWorkstationCardReader(std::make_unique<ScriptedReader>(c.answers, &calls));
        EXPECT_EQ(modIC::ReadCardNumber(), c.result);
        EXPECT_EQ(modIC::gICCardNo, c.number);
        EXPECT_EQ(messages(), c.messages);
        // Has to be an ASSERT, as calls[0] and calls[1] are indexed below.
        ASSERT_EQ(calls.size(), c.reads);
        EXPECT_EQ(calls[0].control, 23);
        EXPECT_EQ(calls[0].area, 12);
        EXPECT_EQ(calls[0].keySelector, 0);
        // The setting's twelve hex digits reach the reader as six bytes, two digits to a byte.
        EXPECT_EQ(calls[0].key, (CardReader::Key{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
        if (c.reads > 1) {
            EXPECT_EQ(calls[1].area, 13);
        }
        for (const auto& m : session.messages())
            EXPECT_EQ(m.buttons, platform::seams::Buttons::OK);
    }
}

TEST_F(CardReading, WithoutReaderOrKey)
{
    // no library set: the default reader answers "driver missing"
    EXPECT_FALSE(modIC::ReadCardNumber());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(QStringLiteral("CardReaderLibrary")));
    // a library that does not load is no reader either
    outpdata::SetWorkstationCardReader(nullptr);
    // Asks the library reader directly: a path that cannot be loaded still gives a usable object,
    // which reports the missing driver as a status. The two heap buffers live until the end of
    // this expression.
    EXPECT_EQ(outpdata::LibraryCardReader(QStringLiteral("/nonexistent/libreader.so"))
                  ->readArea(23, 12, 0, {}, *std::make_unique<CardReader::Serial>(), *std::make_unique<CardReader::Data>()),
              CardReader::DriverMissing);

    // No key, one of five bytes, and one of the right length with characters that are not hex
    // digits.
    for (const QString& key : {QString(), QStringLiteral("A0A1A2A3A4"), QStringLiteral("A0A1A2A3A4XZ")}) {
        session.clearRecords();
        setKey(key);
        std::vector<ScriptedReader::Call> calls;
        // No answers are scripted, because a bad key has to be refused before the reader is asked
        // at all.
        outpdata::SetWorkstationCardReader(std::make_unique<ScriptedReader>(std::vector<ScriptedReader::Answer>{}, &calls));
        EXPECT_FALSE(modIC::ReadCardNumber());
        EXPECT_TRUE(calls.empty());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().front().contains(QStringLiteral("CardSectorKey")));
        // The message names the setting but must not show the key itself. Every string contains
        // the empty one, so the case without a key looks for "#" instead.
        EXPECT_FALSE(messages().front().contains(key.isEmpty() ? QStringLiteral("#") : key));
    }
}

TEST_F(CardReading, SiteLibraryByPath)
{
    platform::settings::writeMachineValue(QString::fromUtf16(modIC::SettingsKey),
                                          QString::fromUtf16(modIC::LibrarySetting), QStringLiteral(STANDIN_READER));
    // Clearing the reader after the path is written makes the next read go through the library
    // that the setting names.
    outpdata::SetWorkstationCardReader(nullptr);
    EXPECT_TRUE(modIC::ReadCardNumber()) << messages().join(u'|').toStdString();
    EXPECT_EQ(modIC::gICCardNo, QStringLiteral("123456789012345678"));

    CardReader& reader = outpdata::WorkstationCardReader();
    // Must come before the read: the test library hands the beep's length back in serial[0], which
    // shows that the argument arrived.
    reader.beep(50);
    CardReader::Serial serial{};
    CardReader::Data data{};
    EXPECT_EQ(reader.readArea(23, 13, 0, {1, 2, 3, 4, 5, 6}, serial, data), 0);
    EXPECT_EQ(serial[0], 50);
    // The library copies the key into the first six data bytes, so this checks that the key
    // crosses the library boundary in order.
    EXPECT_EQ(std::vector<unsigned char>(data.begin(), data.begin() + 6),
              (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(reader.readArea(23, 14, 0, {}, serial, data), CardReader::BlankCard);
}

TEST(Md5Hex, StandardDigestsInUpperCase)
{
    // MD5 pads with one byte and an eight-byte length to blocks of 64. 55 + 1 + 8 = 64 just fits
    // one block, 56 needs a second, and 120 = 64 + 56 needs a third.
    const std::pair<QString, const char*> cases[] = {
        // RFC 1321, appendix A.5
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {QString("1234567890").repeated(8), "57EDF4A22BE3C955AC49DA2E2107B67A"},
        // where the last block holds the length or spills into another
        {QString(55, u'a'), "EF1772B6DFF9A122358552954AD0DF65"},
        {QString(56, u'a'), "3B0C8AC703F828B04C6C197006D17218"},
        {QString(57, u'a'), "652B906D60AF96844EBD21B674F35E93"},
        {QString(63, u'a'), "B06521F39153D618550606BE297466D5"},
        {QString(64, u'a'), "014842D480B571495A4A0363793F7367"},
        {QString(120, u'a'), "5F61C0CCAD4CAC44C75FF505E1F1E537"},
        {"123456", "E10ADC3949BA59ABBE56E057F20F883E"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(JiaMi::MD5Hex(text), QString::fromLatin1(digest)) << text.size();
}

TEST(Md5Hex, MultiByteOrUnencodableCharactersOverflow)
{
    using platform::runtime::ConversionError;
    for (const QString& text : {QStringLiteral("密码"), QStringLiteral("ab中"), QStringLiteral("x\u0e01"),
                                QString::fromUtf16(u"\U0001F600")}) {
        try {
            JiaMi::MD5Hex(text);
            // Reached when nothing was thrown. ADD_FAILURE records the failure without throwing,
            // so the handler below does not hide it.
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
    // A real question mark is still digested, so refusing text that cannot be encoded must not
    // rest on finding "?" in the converted bytes.
    EXPECT_EQ(JiaMi::MD5Hex(QStringLiteral("?")), QStringLiteral("D1457B72C3FB323A2671125AEF3EAB5D"));
}
