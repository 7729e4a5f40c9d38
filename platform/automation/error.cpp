#include "platform/automation/error.h"

namespace platform::automation {

Error::Error(qint32 number, QString description, QString source, QUuid iid)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)), m_iid(iid)
{
    m_what = QStringLiteral("%1 (0x%2)").arg(m_description).arg(quint32(m_number), 8, 16, QLatin1Char('0')).toStdString();
}

}  // namespace platform::automation
