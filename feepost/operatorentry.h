#pragma once
// Operator entry of the outside inpatient database: each operator has an account there whose
// user name is a two-letter prefix and the operator id, and whose password is derived from
// the operator's own (passEntry). The prefix, the source alphabet and the four target tables
// are the deployment's: they must match the accounts the outside database was given, so they
// come from the machine settings ([Software\DunmereProj] Prefix, SourceAlphabet,
// TargetTable1..TargetTable4, ExemptOperator), never from the code. The exempt operator's
// password is the prefix and the password unchanged.
#include <QString>

namespace feepost {

struct OperatorEntry {
    QString prefix;
    QString sourceAlphabet;
    QString targetTable[4];
    QString exemptOperator = QStringLiteral("3862");

    // The deployment's values from the machine settings (missing ones stay empty; the
    // exempt id keeps its default).
    static OperatorEntry fromSettings();

    // The derived password: the prefix and the first four characters of the password seen
    // through each target table in turn.
    QString passEntry(const QString& original) const;
    // The database password of an operator (the exempt one's is not derived).
    QString password(const QString& userId, const QString& original) const;
};

// original, lower-cased (A-Z only), mapped character by character from alphabet `from` to
// alphabet `to`; a character missing from `from` becomes the first character of `to`, a place
// beyond the end of `to` gives nothing.
QString trans(const QString& original, const QString& from, const QString& to);

}  // namespace feepost
