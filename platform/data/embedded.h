// The embedded road: a data folder of SQLite files attached under the databases' names
// (internal to the data layer).
#pragma once
#include <array>
#include <chrono>
#include "platform/data/backend.h"
#include "platform/data/statementcache.h"
#include "platform/data/writequeue.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::data::detail {

// The stamp (application id) the schema tool writes into each database file it makes.
inline constexpr qint64 kSchemaStamp = 0x466e5277;
// The version of a database file, kept as its user version: 1 since CJK ideographs sort by
// pinyin and whole-number columns cut a real value's fraction (0 before). The road brings a
// file of an earlier version up to date once, when it opens the folder; the schema tool when
// it runs a script on it.
inline constexpr qint64 kFileVersion = 1;
// Brings the file of a schema on a handle up to date inside the caller's transaction: the
// indexes of every table rebuilt in the present text order, the column rules made to match
// the declared types (raising as applyTableRules does), the version recorded; false with the
// engine's error left on the handle.
bool upgradeFile(sqlite3* db, const QByteArray& schema);

// What a folder looked like, for telling whether its files may have changed: its generation
// (platform/files/changewatch.h), or where it cannot be watched its own stat.
struct FolderStamp {
    std::optional<quint64> generation;
    std::array<qint64, 6> id{};
    bool trusted = false;  // a stat old enough at the look to tell any later change apart
    bool operator==(const FolderStamp& o) const { return generation == o.generation && id == o.id; }
};

class EmbeddedBackend final : public Backend {
public:
    ~EmbeddedBackend() override;

    // An opened connection of the folder (from the pool when one is idle); raises
    // ConnectionFailed. Released connections go back to the pool.
    static std::shared_ptr<EmbeddedBackend> acquire(const QString& folder);
    // Closes the idle connections of a folder (all folders when empty).
    static void releaseIdle(const QString& folder);

    Road road() const override { return Road::Embedded; }
    QString source() const override;
    RecordsetPtr execute(QStringView text, qint64* rowsAffected) override;
    RecordsetPtr executeBound(QStringView sql, const QVariantList& params, qint64* rowsAffected) override;
    void begin() override;
    // BEGIN DEFERRED: no write turn, no journal; a statement that would write is refused.
    void beginRead() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void setCommandTimeout(int seconds) override { timeoutSeconds_ = seconds; }
    qint64 lastIdentity() override { return identity_; }
    qint64 lastRowCount() const override { return rowCount_; }
    QString currentDatabase() const override { return currentDb_; }
    QString quotedTable(const QString& database, const QString& table) const override;
    QStringList primaryKey(const QString& database, const QString& table) override;

    sqlite3* handle() const { return db_; }
    const QString& folder() const { return folder_; }

    // Registers the collations and functions of the engine on a handle.
    static void registerExtensions(sqlite3* db);

private:
    EmbeddedBackend() = default;
    static std::unique_ptr<EmbeddedBackend> open(const QString& folder);
    bool reset();  // back to a clean state for reuse; false when it cannot be reused
    void exec(const char* sql);
    // The transaction statements, prepared once per connection (BeginRead: a deferred one).
    enum class Control { BeginWrite, BeginRead, Commit, Rollback };
    void control(Control which);
    RecordsetPtr run(const QByteArray& utf8, const QVariantList* params, qint64* rowsAffected);
    // Sets the command time-out and the lock waits for the statements about to run.
    void startStatements();
    // Runs one prepared and bound statement: its rows into result (the first row set of a
    // batch), its changes added to changed. `shown` gives the statement's text for messages.
    // A shape keeps the fields of its rows.
    void step(sqlite3_stmt* st, RecordsetPtr& result, qint64& changed, const std::function<QString()>& shown,
              PreparedShape* shape = nullptr);
    // After the last step: the identity, the rows affected, the row set's column types.
    RecordsetPtr finish(RecordsetPtr result, qint64 changed, qint64* rowsAffected);
    // A statement by its shape (statementcache.h); null when the shape runs as text, with
    // firstMeeting set when that is because the connection meets the shape the first time.
    RecordsetPtr runShape(const StatementShape& shape, QStringView text, qint64* rowsAffected, bool* firstMeeting);
    PreparedShape* prepareShape(const QString& key, const StatementShape& shape, QStringView text);
    std::optional<StatementShape> shapeLikeAModel(QStringView text);  // first of the models, made the first
    void keepShapeModel(const StatementShape& shape);                  // as the first of the models
    [[noreturn]] void fail(int rc) const;
    // Writers take the folder's turn (writequeue.h) for an autocommit write or a transaction.
    void startWait();  // a statement's lock waits end at its command time-out
    void takeTurn();   // raises the time-out error when the deadline passes first or the
                       // calling thread holds the turn on another connection
    void endTurnIfIdle();  // also ends the read-only state of beginRead
    // Statements run with bound parameters repeat their text (a voucher's lines, a
    // procedure's steps): the last few stay prepared, each with the fields of its rows (as a
    // shape keeps them; its st stays null). A statement is taken out while it runs.
    struct Prepared {
        QByteArray sql;
        sqlite3_stmt* st = nullptr;
        PreparedShape rows;
    };
    Prepared takePrepared(const QByteArray& sql);
    void keepPrepared(Prepared prepared);

    sqlite3* db_ = nullptr;
    QString folder_;
    QString currentDb_;
    qint64 identity_ = 0;
    qint64 rowCount_ = 0;
    int timeoutSeconds_ = 0;
    bool readOnly_ = false;  // in a transaction of beginRead
    std::chrono::steady_clock::time_point deadline_;
    quint64 mainInode_ = 0;
    struct AttachedFile {
        QString path;
        quint64 id;
    };
    std::vector<AttachedFile> files_;  // as opened: a file replaced since ends the handle's reuse
    WriteTurn turn_;
    BusyWait busy_;
    std::vector<Prepared> prepared_;  // most recently used last
    std::array<sqlite3_stmt*, 4> controls_{};  // by Control
    // Closing a connection that ran this many statements (across its reuses) refreshes the
    // planner's statistics; short-lived ones leave them alone.
    static constexpr quint64 kOptimizeAfter = 1000;
    quint64 statementsRun_ = 0;
    ShapeCache shapes_;
    QString shapeKey_;  // the key of the shape run last (runShape)
    // The shapes of texts run before (shapeOf depends on the text alone): a statement run
    // again is not read afresh. A text is kept from its second run on, so that the many that
    // run once (an insert's new values) cost no copy; by its hash, emptied when full.
    static constexpr qsizetype kShapesOfTexts = 64;
    static constexpr qsizetype kLongestKeptText = 2048;
    struct ShapeOfText {
        QString text;
        std::optional<StatementShape> shape;
    };
    QHash<std::size_t, ShapeOfText> shapeOfText_;
    // The shapes run by their prepared statements last (the most recent first): a text of one
    // of them with other literals is read against it (sameShapeAs) instead of afresh.
    static constexpr std::size_t kShapeModels = 8;
    std::vector<StatementShape> shapeModels_;
    std::array<std::size_t, 2 * kShapesOfTexts> runOnce_{};  // hashes of texts run once, the oldest overwritten
    std::size_t runOnceNext_ = 0;
    FolderStamp folderSeen_;  // the folder when its files were last looked at (acquire)
};

}  // namespace platform::data::detail
