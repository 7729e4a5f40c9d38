/*
 * Reads a patient's card number through a vendor library loaded at run time. WorkstationCardReader
 * picks the reader once, from the machine setting, and keeps it in current(); when the library
 * cannot be used, an object answering DriverMissing takes its place, so callers never handle a
 * null reader. ReadCardNumber checks the sector key first, then reads the two areas in turn, turns
 * each status into a message and leaves the number in gICCardNo.
 */
#include "workstation/data/cardreader.h"

#include "platform/seams/messages.h"
#include "platform/settings/machine.h"

#include <QLibrary>

namespace outpdata {

namespace {

class NoReader final : public CardReader {
public:
    unsigned char readArea(unsigned char, unsigned char, unsigned char, const Key&, Serial&, Data&) override
    {
        return DriverMissing;
    }
    void beep(unsigned long) override {}
};

// Calls the two resolved entries of the library. read_ is called without a check, so it must not
// be null, which LibraryCardReader ensures; beep_ may be null.
class LibraryReader final : public CardReader {
public:
    using ReadFn = unsigned char (*)(unsigned char, unsigned char*, unsigned char, unsigned char, unsigned char*,
                                     unsigned char*);
    using BeepFn = unsigned char (*)(unsigned long);

    LibraryReader(std::unique_ptr<QLibrary> lib, ReadFn read, BeepFn beep)
        : lib_(std::move(lib)), read_(read), beep_(beep)
    {
    }
    unsigned char readArea(unsigned char control, unsigned char area, unsigned char keySelector, const Key& key,
                           Serial& serial, Data& data) override
    {
        // The entry takes a non-const pointer, so it gets a copy and the caller's key cannot be
        // changed. Its argument order differs too: the serial buffer comes before the area.
        Key k = key;
        return read_(control, serial.data(), area, keySelector, k.data(), data.data());
    }
    void beep(unsigned long milliseconds) override
    {
        if (beep_)
            beep_(milliseconds);
    }

private:
    std::unique_ptr<QLibrary> lib_;
    ReadFn read_;
    BeepFn beep_;
};

// Null means that no reader has been chosen yet.
std::unique_ptr<CardReader>& current()
{
    static std::unique_ptr<CardReader> reader;
    return reader;
}

// A setting that cannot be read comes back empty, which LibraryCardReader treats as no reader.
QString machineValue(const QString& name)
{
    QString out;
    if (platform::settings::readMachineValue(platform::settings::RootKey::LocalMachine,
                                             QString::fromUtf16(modIC::SettingsKey), name, out) != 0)
        return {};
    return out.trimmed();
}

}  // namespace

std::unique_ptr<CardReader> NoCardReader() { return std::make_unique<NoReader>(); }

std::unique_ptr<CardReader> LibraryCardReader(const QString& path)
{
    if (path.isEmpty())
        return NoCardReader();
    auto lib = std::make_unique<QLibrary>(path);
    if (!lib->load())
        return NoCardReader();
    auto read = reinterpret_cast<LibraryReader::ReadFn>(lib->resolve("piccreadex"));
    auto beep = reinterpret_cast<LibraryReader::BeepFn>(lib->resolve("pcdbeep"));
    if (!read)
        return NoCardReader();
    return std::make_unique<LibraryReader>(std::move(lib), read, beep);
}

CardReader& WorkstationCardReader()
{
    // The choice is kept even when it is the missing reader, so a changed setting takes effect
    // only after SetWorkstationCardReader(nullptr) or a restart.
    if (!current())
        current() = LibraryCardReader(machineValue(QString::fromUtf16(modIC::LibrarySetting)));
    return *current();
}

// The former reader is destroyed here, so references got earlier from WorkstationCardReader become
// invalid.
void SetWorkstationCardReader(std::unique_ptr<CardReader> reader) { current() = std::move(reader); }

}  // namespace outpdata

namespace modIC {

QString gICCardNo;

namespace {

void say(const QString& text) { platform::seams::msgBox(nullptr, text, platform::seams::vbOKOnly); }

// The key of the setting: twelve hexadecimal digits, else none.
bool sectorKey(outpdata::CardReader::Key& key)
{
    QString text;
    if (platform::settings::readMachineValue(platform::settings::RootKey::LocalMachine,
                                             QString::fromUtf16(SettingsKey), QString::fromUtf16(KeySetting),
                                             text) != 0)
        return false;
    text = text.trimmed();
    if (text.size() != 12)
        return false;
    // Two digits make one byte: "1F" gives 31. A bad pair returns false with the earlier bytes
    // already stored, so key must not be used then.
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint byte = text.mid(i * 2, 2).toUInt(&ok, 16);
        if (!ok)
            return false;
        key[std::size_t(i)] = static_cast<unsigned char>(byte);
    }
    return true;
}

}  // namespace

QString CardNumberOf(const outpdata::CardReader::Data& data)
{
    // Bytes are written without padding: 1, 10, 255 give "110255", and dropping the first
    // character leaves "10255". Since 48 bytes give at least 48 digits, the result has 18
    // characters whatever the data.
    QString digits;
    for (unsigned char b : data)
        digits += QString::number(b);
    return digits.mid(1, 18);
}

bool ReadCardNumber()
{
    using outpdata::CardReader;
    gICCardNo.clear();
    CardReader::Key key{};
    if (!sectorKey(key)) {
        say(QStringLiteral("未设置读卡密钥，请在机器设置 ") + QString::fromUtf16(KeySetting) +
            QStringLiteral(" 中填写 12 位十六进制数。"));
        return false;
    }
    CardReader& reader = outpdata::WorkstationCardReader();
    // Area 13's data is not kept, but its status counts: a blank card, a missing driver or an
    // unknown status there returns false although area 12 was read.
    for (unsigned char area : {static_cast<unsigned char>(12), static_cast<unsigned char>(13)}) {
        CardReader::Serial serial{};
        CardReader::Data data{};
        switch (reader.readArea(23, area, 0, key, serial, data)) {
        case CardReader::Read:
            if (area == 12)
                gICCardNo = CardNumberOf(data);
            break;
        case CardReader::NoCard:
            say(QStringLiteral("请将卡放在感应区"));
            // Leaves only the switch. With no card at either area the message appears twice and
            // the empty number makes the result false.
            break;
        case CardReader::BlankCard:
            say(QStringLiteral("此卡为空卡，请到收费处登记注册。"));
            return false;
        case CardReader::DriverMissing:
            say(QStringLiteral("找不到读卡器的驱动库，请在机器设置 ") + QString::fromUtf16(LibrarySetting) +
                QStringLiteral(" 中指明读卡器库的位置。"));
            return false;
        default:
            say(QStringLiteral("异常"));
            return false;
        }
    }
    return !gICCardNo.isEmpty();
}

}  // namespace modIC
