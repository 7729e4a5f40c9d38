// Statements kept by their shape (embedded road).
//
// Most statements a workstation runs repeat with other values: "select * from
// medrec.dbo.patient_master where patient_id='QS00017'" is run for every patient of a list.
// Rewriting and preparing such a statement costs more than running it, so the embedded road
// keeps each connection's statements by shape: the literals of the text (strings and whole
// numbers) that stand where a value stands are lifted out and numbered (@_1, @_2 ...), the
// shape is rewritten and prepared once per connection and current database, and each run
// binds the lifted values to it.
//
// A literal is lifted only where its value cannot change the rewrite or the result's form:
// the right side of a comparison (= <> != < > <= >= like) followed by the end of an operand
// (a closing parenthesis, a comma, a clause word), or a lone item of an `in (...)` or
// `values (...)` list. Everything else stays in the shape: top N, the arguments of functions
// (convert styles, date parts, object_id, left/right), operands of + (which may mean
// concatenation), literals of select lists, patterns followed by escape, negative numbers and
// decimals. Only selects, inserts, updates and deletes of one statement without variables
// take the road; procedure calls, batches and schema statements never do.
//
// Most shapes run once, so a shape's first run on a connection is that of its text: the text
// rewritten and prepared as any other, nothing kept but the shape's hash. Its second run
// proves it from its one prepare: the rewritten shape with the literals put back must be the
// rewrite of the text itself, character for character, it must be one statement, bind every
// literal, and no column may be named by an expression holding a parameter (the text's column
// would show the literal there; nothing else of a column depends on a value). A shape that
// fails is remembered as one that runs as text.
//
// A text of a shape that a connection ran by its statement lately (one of the last few) is
// read against that shape in one pass (sameShapeAs): the same characters outside its lifted
// literals, literals of the same kinds in their places; it is tokenized only when it is not.
//
// A schema change made through any connection of the process (create, alter, drop) empties
// the shapes of every connection of that data folder. A change made by another process is
// met by SQLite itself, which prepares a statement again when the schema it was made on
// changed.
#pragma once

#include "platform/data/recordset.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariantList>

#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

namespace platform::data {

// Statements by shape on (the default) or off, for the whole process (tests compare both).
void setStatementShapes(bool on);
bool statementShapes();

struct ShapeStatistics {
    quint64 prepared = 0;  // shapes prepared (each once per connection)
    quint64 reused = 0;    // runs of a shape already prepared
    quint64 asText = 0;    // runs of statements that have a shape but run as text
};
// Counts since the process started (for tests and benchmarks).
ShapeStatistics shapeStatistics();

namespace detail {

// Where a lifted literal stands in a shape's text, and what it was: a whole number (0), a
// string ('\'') or a string with its N prefix (the prefix's letter).
struct ShapeMark {
    qsizetype at = 0;  // of its "@_k" in the shape's text
    char16_t kind = 0;
};

struct StatementShape {
    QString text;          // the statement with each lifted literal as @_1, @_2 ...
    QVariantList values;   // the lifted values: QString or qlonglong
    QStringList literals;  // each lifted literal as the rewrite writes it ('text', 42)
    std::vector<ShapeMark> marks;  // one per lifted literal, in order
};

// The shape of a statement, or nullopt when the statement does not take the road.
std::optional<StatementShape> shapeOf(QStringView text);

// The shape of a text that is the model's text with other literals of the same kinds in the
// places of its lifted ones, read in one pass (the rest of the text character for character
// the model's): what shapeOf gives that text. nullopt when the text is not of that shape.
std::optional<StatementShape> sameShapeAs(const StatementShape& model, QStringView text);

// The rewritten shape with its literals put back in place of @_1, @_2 ...
QString withLiterals(QStringView rewrittenShape, const QStringList& literals);

// A shape as one connection prepared it.
struct PreparedShape {
    sqlite3_stmt* st = nullptr;   // null: the shape runs as text
    std::vector<int> literalOf;   // per parameter of st (from 0): the index of its value
    QString rewritten;            // the rewritten shape
    // The fields of its rows, as made after SQLite's `prepares`-th preparing of st.
    std::shared_ptr<const std::vector<FieldInfo>> fields;
    int prepares = -1;
    qsizetype rowsSeen = 0;       // rows of its last run, and the UTF-8 bytes of their texts
    qsizetype textBytesSeen = 0;
    bool running = false;
};

// The shapes of one connection, keyed by the current database and the shape's text. A shape
// met once is only remembered by its key's hash (the last kSeen of them); one prepared is new
// until it runs again: at most kNew of those, then at most kShapes run again (in each group
// the least recently used goes first), so that statements run once (a select list of its own
// in each) neither push the repeating ones out nor leave cold statements to finalize.
class ShapeCache {
public:
    static constexpr std::size_t kShapes = 128;
    static constexpr std::size_t kNew = 16;
    static constexpr std::size_t kSeen = 256;

    ShapeCache() = default;
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // Follows the schema changes of the folder from now on.
    void watch(const QString& folder);
    PreparedShape* find(const QString& key);
    // True when the key was met before (among the last kSeen first meetings); false, and the
    // key remembered, on its first meeting. Emptying the shapes leaves this memory alone, so
    // that a shape met again after a schema change is prepared at once.
    bool metBefore(const QString& key);
    PreparedShape* insert(const QString& key, PreparedShape shape);
    void clear();
    std::size_t size() const { return shapes_.size(); }

    // Empties the shapes of every connection of the folder (a create, alter or drop ran).
    static void schemaChanged(const QString& folder);

private:
    using Kept = std::list<std::pair<QString, PreparedShape>>;  // the most recently used first
    struct Slot {
        Kept::iterator at;
        bool isNew;
    };
    void dropOldest(Kept& from);
    Kept new_;   // not run again yet
    Kept kept_;  // run again
    std::unordered_map<QString, Slot> shapes_;
    std::array<std::size_t, kSeen> seen_{};  // hashes of keys met, the oldest overwritten
    std::size_t seenNext_ = 0;
    std::shared_ptr<std::atomic<quint64>> generation_;
    quint64 generationSeen_ = 0;
};

// Counting for shapeStatistics().
void countShape(quint64 ShapeStatistics::*which);

}  // namespace detail
}  // namespace platform::data
