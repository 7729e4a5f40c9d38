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

    qint32 number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    const QUuid& iid() const { return m_iid; }

    void setSource(const QString& source) { m_source = source; }
    void setIid(const QUuid& iid) { m_iid = iid; }

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    qint32 m_number;
    QString m_description;
    QString m_source;
    QUuid m_iid;
    std::string m_what;
};

// The number a failure reports: its own, or DISP_E_EXCEPTION when it carries none.
constexpr qint32 failureNumber(qint32 number) { return number == 0 ? hr::Exception : number; }

}  // namespace platform::automation
