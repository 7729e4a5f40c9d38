/*
 * Builds the automation error and composes its what() text once, so that "Type mismatch." with
 * hr::TypeMismatch reads "Type mismatch. (0x80020005)".
 */
#include "platform/automation/error.h"

namespace platform::automation {

Error::Error(qint32 number, QString description, QString source, QUuid iid)
    : number_(number), description_(std::move(description)), source_(std::move(source)), iid_(iid)
{
    what_ = QStringLiteral("%1 (0x%2)").arg(description_).arg(quint32(number_), 8, 16, QLatin1Char('0')).toStdString();
}

}  // namespace platform::automation
