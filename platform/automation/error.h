#pragma once
#include "platform/automation/hresult.h"

#include <QString>
#include <QUuid>
#include <exception>
#include <string>

namespace platform::automation {

// An automation error as a caller sees it: number (an HRESULT, or a small runtime error
// number), source, description and the interface that raised it.
class Error : public std::exception {
public:
    Error(qint32 number, QString description, QString source = {}, QUuid iid = {});

    qint32 number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    const QUuid& iid() const { return iid_; }

    void setSource(const QString& source) { source_ = source; }
    void setIid(const QUuid& iid) { iid_ = iid; }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    qint32 number_;
    QString description_;
    QString source_;
    QUuid iid_;
    std::string what_;
};

// The number a failure reports: its own, or DISP_E_EXCEPTION when it carries none.
constexpr qint32 failureNumber(qint32 number) { return number == 0 ? hr::Exception : number; }

}  // namespace platform::automation
