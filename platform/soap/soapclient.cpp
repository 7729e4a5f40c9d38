/*
 * Calls SOAP services by operation name with string arguments, using what the service's WSDL
 * description says. init fetches the description, parseDescription turns it into an endpoint and a
 * list of operations, and only then will call work. call picks an operation, has envelope write
 * the request, posts it and passes the answer to resultOf, which gives back one string. Both
 * requests go through transfer, which loads the network part on first use. Problems found here are
 * thrown as automation errors by fail.
 */
#include "platform/soap/soapclient.h"

#include "platform/automation/error.h"
#include "platform/automation/hresult.h"
#include "platform/runtime/modules.h"
#include "platform/soap/transport_p.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace platform::soap {

namespace {

using platform::automation::Error;
namespace hr = platform::automation::hr;

constexpr auto WsdlNs = u"http://schemas.xmlsoap.org/wsdl/";
constexpr auto WsdlSoapNs = u"http://schemas.xmlsoap.org/wsdl/soap/";
constexpr auto XsdNs = u"http://www.w3.org/2001/XMLSchema";
constexpr auto EnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr auto EncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";

const QString Source = QStringLiteral("SoapClient");

// Every check in this file ends here. It does not return, so code after a failed check can rely on
// the condition, for instance use a pointer without testing it again.
[[noreturn]] void fail(const QString& description)
{
    throw Error(hr::Exception, description, Source);
}

// The description as a small element tree, each element with the prefixes in scope.
struct Node {
    QString ns, name;
    QXmlStreamAttributes attrs;
    QHash<QString, QString> prefixes;
    std::vector<Node> children;

    QString attr(const char* n) const { return attrs.value(QLatin1StringView(n)).toString(); }
    bool is(QStringView uri, const char* local) const { return ns == uri && name == QLatin1StringView(local); }
    // Gives the first match among the direct children, or null. The pointer leads into the tree
    // and lasts as long as the tree is neither changed nor destroyed.
    const Node* child(QStringView uri, const char* local) const
    {
        for (const Node& c : children)
            if (c.is(uri, local))
                return &c;
        return nullptr;
    }
    // A qualified name of an attribute value ("tns:x") as namespace and local name.
    std::pair<QString, QString> qname(const QString& value) const
    {
        // For tns:x the colon is at 3, so the prefix is tns and the name starts at 4. Without a
        // colon the prefix is empty, which looks up the default namespace, and -1 + 1 = 0 takes
        // the whole text. A prefix that was not declared gives an empty namespace.
        const qsizetype colon = value.indexOf(u':');
        const QString prefix = colon < 0 ? QString() : value.left(colon);
        return {prefixes.value(prefix), value.mid(colon + 1)};
    }
};

Node readTree(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    Node root;
    // The elements still open, outermost first. Adding a child may move its siblings in memory,
    // but those are closed and no longer on the stack, so the pointers kept here stay valid.
    std::vector<Node*> stack;
    bool haveRoot = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            Node n;
            n.ns = r.namespaceUri().toString();
            n.name = r.name().toString();
            n.attrs = r.attributes();
            // Each element starts with a copy of its parent's prefixes; its own declarations are
            // then added and replace outer ones of the same name. This is what lets qname work on
            // any node alone.
            n.prefixes = stack.empty() ? QHash<QString, QString>() : stack.back()->prefixes;
            for (const auto& d : r.namespaceDeclarations())
                n.prefixes.insert(d.prefix().toString(), d.namespaceUri().toString());
            if (stack.empty()) {
                root = std::move(n);
                haveRoot = true;
                stack.push_back(&root);
            } else {
                stack.back()->children.push_back(std::move(n));
                stack.push_back(&stack.back()->children.back());
            }
        } else if (r.isEndElement()) {
            stack.pop_back();
        }
    }
    // A parse error also ends the loop, so it is checked once here. Empty input ends up here too.
    if (r.hasError() || !haveRoot)
        fail(QStringLiteral("服务描述不是有效的 XML：") + r.errorString());
    return root;
}

struct Part {
    QString name;
    std::pair<QString, QString> element;  // empty for a typed part
};

// Child element names of a schema element, in sequence order.
struct SchemaElement {
    QStringList children;
    bool qualified = false;
};

// Goes down through the grouping elements and appends names in document order. An element given by
// reference, such as tns:x, contributes its local name x. Other schema elements are passed over
// together with their content.
void collectSequence(const Node& n, QStringList& out)
{
    for (const Node& c : n.children) {
        if (c.ns != XsdNs)
            continue;
        if (c.name == u"element")
            out << (c.attr("name").isEmpty() ? c.qname(c.attr("ref")).second : c.attr("name"));
        else if (c.name == u"sequence" || c.name == u"all" || c.name == u"complexContent" || c.name == u"extension")
            collectSequence(c, out);
    }
}

}  // namespace

Client::Client() = default;
Client::~Client() = default;

// Works in two stages: it first collects schema elements, messages and port types by name, then
// follows service, port, binding and operation, looking up what each one refers to. endpoint is
// set before the binding is checked, so after an exception the output arguments may be partly
// filled.
void Client::parseDescription(const QByteArray& wsdl, QString& endpoint, QList<Operation>& ops)
{
    const Node root = readTree(wsdl);
    if (!root.is(WsdlNs, "definitions"))
        fail(QStringLiteral("服务描述无效：不是 WSDL 文档"));
    const QString tns = root.attr("targetNamespace");

    // Schema elements and named complex types of the types section.
    QHash<QString, SchemaElement> elements;  // "ns|name"
    QHash<QString, QStringList> types;
    if (const Node* t = root.child(WsdlNs, "types")) {
        for (const Node& schema : t->children) {
            if (!schema.is(XsdNs, "schema"))
                continue;
            const QString sns = schema.attr("targetNamespace");
            const bool qualified = schema.attr("elementFormDefault") == u"qualified";
            // Named types are gathered before the elements of the same schema, because an element
            // may refer to a type that is declared further down.
            for (const Node& c : schema.children)
                if (c.is(XsdNs, "complexType"))
                    collectSequence(c, types[sns + u'|' + c.attr("name")]);
            for (const Node& c : schema.children) {
                if (!c.is(XsdNs, "element"))
                    continue;
                SchemaElement e;
                e.qualified = qualified;
                // An element's type either stands inside it or is named by an attribute; an
                // unknown type name gives an empty list of children.
                if (const Node* ct = c.child(XsdNs, "complexType"))
                    collectSequence(*ct, e.children);
                else if (!c.attr("type").isEmpty()) {
                    const auto [tnsUri, tname] = c.qname(c.attr("type"));
                    e.children = types.value(tnsUri + u'|' + tname);
                }
                elements.insert(sns + u'|' + c.attr("name"), e);
            }
        }
    }

    QHash<QString, std::vector<Part>> messages;
    QHash<QString, QHash<QString, QString>> portTypes;  // portType -> operation -> input message
    for (const Node& c : root.children) {
        if (c.is(WsdlNs, "message")) {
            // Creates the entry even for a message without parts. Parts keep their order, which
            // later decides which argument goes where.
            auto& parts = messages[c.attr("name")];
            for (const Node& p : c.children)
                if (p.is(WsdlNs, "part"))
                    parts.push_back(Part{p.attr("name"), p.attr("element").isEmpty()
                                                             ? std::pair<QString, QString>()
                                                             : p.qname(p.attr("element"))});
        } else if (c.is(WsdlNs, "portType")) {
            // Operations without an input message are not recorded; the lookup further down then
            // yields no parts, hence no arguments.
            auto& opsOf = portTypes[c.attr("name")];
            for (const Node& o : c.children)
                if (o.is(WsdlNs, "operation"))
                    if (const Node* in = o.child(WsdlNs, "input"))
                        opsOf.insert(o.attr("name"), in->qname(in->attr("message")).second);
        }
    }

    // The first port of the first service that has a SOAP address.
    const Node* service = root.child(WsdlNs, "service");
    if (!service)
        fail(QStringLiteral("服务描述无效：没有服务"));
    const Node* port = nullptr;
    const Node* address = nullptr;
    for (const Node& p : service->children) {
        if (!p.is(WsdlNs, "port"))
            continue;
        // The loop stops at the first port with an address, so port and address belong together.
        // Ports without a SOAP address are skipped.
        if ((address = p.child(WsdlSoapNs, "address"))) {
            port = &p;
            break;
        }
    }
    if (!port)
        fail(QStringLiteral("服务描述无效：没有 SOAP 端口"));
    // Taken as written, possibly relative; init resolves it.
    endpoint = address->attr("location");
    const QString bindingName = port->qname(port->attr("binding")).second;

    const Node* binding = nullptr;
    for (const Node& c : root.children)
        if (c.is(WsdlNs, "binding") && c.attr("name") == bindingName)
            binding = &c;
    if (!binding)
        fail(QStringLiteral("服务描述无效：没有绑定 ") + bindingName);
    const Node* soapBinding = binding->child(WsdlSoapNs, "binding");
    if (!soapBinding)
        fail(QStringLiteral("服务描述无效：绑定不是 SOAP 绑定"));
    // A binding without a style counts as document style, and a single operation may still
    // override that below.
    const QString defaultStyle = soapBinding->attr("style").isEmpty() ? QStringLiteral("document")
                                                                      : soapBinding->attr("style");
    const auto opsOfType = portTypes.value(binding->qname(binding->attr("type")).second);

    ops.clear();
    for (const Node& o : binding->children) {
        if (!o.is(WsdlNs, "operation"))
            continue;
        Operation op;
        op.name = o.attr("name");
        QString style = defaultStyle;
        if (const Node* so = o.child(WsdlSoapNs, "operation")) {
            op.soapAction = so->attr("soapAction");
            if (!so->attr("style").isEmpty())
                style = so->attr("style");
        }
        op.rpc = style == u"rpc";
        QString bodyNs;
        if (const Node* in = o.child(WsdlNs, "input"))
            if (const Node* body = in->child(WsdlSoapNs, "body")) {
                op.encoded = body->attr("use") == u"encoded";
                bodyNs = body->attr("namespace");
            }
        // From operation name to input message to its parts. A name missing on the way gives an
        // empty list and not an error.
        const std::vector<Part> parts = messages.value(opsOfType.value(op.name));
        if (op.rpc) {
            // In rpc style the wrapper is named after the operation and each message part is one
            // argument. The namespace comes from the body, or from the whole description if the
            // body has none.
            op.bodyNamespace = bodyNs.isEmpty() ? tns : bodyNs;
            op.wrapperElement = op.name;
            for (const Part& p : parts)
                op.inputParts << p.name;
        } else if (!parts.empty() && !parts.front().element.second.isEmpty()) {
            // In document style the first part names a schema element: that element becomes the
            // wrapper, and its children become the arguments. A part pointing to element GetName
            // with children id and kind thus gives an operation that takes two arguments.
            const auto& [ens, ename] = parts.front().element;
            const SchemaElement e = elements.value(ens + u'|' + ename);
            op.bodyNamespace = ens;
            op.wrapperElement = ename;
            op.qualifiedChildren = e.qualified;
            op.inputParts = e.children;
        } else {
            // Document style with typed parts, or with none, is treated like rpc when it comes to
            // names, but op.rpc stays false.
            op.bodyNamespace = bodyNs.isEmpty() ? tns : bodyNs;
            op.wrapperElement = op.name;
            for (const Part& p : parts)
                op.inputParts << p.name;
        }
        ops << op;
    }
}

void Client::init(const QString& url)
{
    // Cleared first, so after a failed init the client refuses calls, even if an earlier init had
    // succeeded.
    ready_ = false;
    // The null pointer stands for a request without a body, unlike the one in call.
    const detail::Reply r = transfer(url, nullptr, QString());
    if (r.status != 200)
        fail(QStringLiteral("读取服务描述失败：HTTP ") + QString::number(r.status));
    // Parsed into locals, so a description that is rejected does not leave a half-read endpoint or
    // operation list in the members.
    QString endpoint;
    QList<Operation> ops;
    parseDescription(r.body, endpoint, ops);
    // A relative address is taken against the description's own.
    endpoint_ = QUrl(url).resolved(QUrl(endpoint)).toString();
    operations_ = ops;
    ready_ = true;
}

// Arguments are matched to inputParts by position. The caller has to make sure that the counts
// agree, since a missing argument would be written as an empty element.
QByteArray Client::envelope(const Operation& op, const QStringList& args) const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // No element is open yet, so the declarations up to the first start element land on the
    // Envelope.
    w.writeNamespace(QString::fromLatin1(EnvelopeNs), QStringLiteral("soap"));
    if (op.encoded) {
        w.writeNamespace(QString::fromLatin1(EncodingNs), QStringLiteral("soapenc"));
        // The prefix xsd appears only inside the attribute value xsd:string below, where the
        // writer does not see it as a prefix. Without this declaration that value would refer to
        // nothing.
        w.writeNamespace(QString::fromUtf16(XsdNs), QStringLiteral("xsd"));
        w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    }
    w.writeStartElement(QString::fromLatin1(EnvelopeNs), QStringLiteral("Envelope"));
    w.writeStartElement(QString::fromLatin1(EnvelopeNs), QStringLiteral("Body"));
    // The Body tag is still open for additions, so the prefix m is declared there and the wrapper
    // element can use it.
    if (!op.bodyNamespace.isEmpty())
        w.writeNamespace(op.bodyNamespace, QStringLiteral("m"));
    w.writeStartElement(op.bodyNamespace, op.wrapperElement);
    if (op.encoded)
        w.writeAttribute(QString::fromLatin1(EnvelopeNs), QStringLiteral("encodingStyle"),
                         QString::fromLatin1(EncodingNs));
    for (qsizetype i = 0; i < op.inputParts.size(); ++i) {
        // Arguments carry the namespace only if the schema asks for qualified children; in rpc
        // style, and otherwise, they are written without one.
        if (!op.rpc && op.qualifiedChildren)
            w.writeStartElement(op.bodyNamespace, op.inputParts[i]);
        else
            w.writeStartElement(op.inputParts[i]);
        // Encoded messages state the type of each value. Arguments arrive as strings and are
        // declared as such, whatever the description says.
        if (op.encoded)
            w.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("type"),
                             QStringLiteral("xsd:string"));
        // The writer escapes markup characters, so an argument containing a less-than sign or an
        // ampersand stays text.
        w.writeCharacters(args.value(i));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Reads the answer in one pass: find the Body, take its first element, turn a Fault into an error,
// and otherwise return text. Further children of the response element are not looked at.
QString Client::resultOf(const QByteArray& response)
{
    QXmlStreamReader r(response);
    const QString env = QString::fromLatin1(EnvelopeNs);
    // Down to the body's first element.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.namespaceUri() == env && r.name() == u"Body")
            break;
    }
    // Leaving the loop at the Body means that more input follows, so being at the end here means
    // no Body was found.
    if (r.atEnd() || r.hasError())
        fail(QStringLiteral("服务器的回答不是 SOAP 消息"));
    // False when the Body closes without containing an element.
    if (!r.readNextStartElement())
        fail(QStringLiteral("服务器的回答没有内容"));
    if (r.namespaceUri() == env && r.name() == u"Fault") {
        QString text, code;
        // Visits the direct children of the Fault. Those not needed, such as detail, must be
        // skipped whole, or the loop would go down into them. The text is preferred for the
        // message, and the code is used only if the text is empty.
        while (r.readNextStartElement()) {
            if (r.name() == u"faultstring")
                text = r.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (r.name() == u"faultcode")
                code = r.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                r.skipCurrentElement();
        }
        fail(text.isEmpty() ? QStringLiteral("服务器返回错误：") + code : text);
    }
    // The response element: the text of its first child, or its own text.
    QString own;
    // A response whose first child holds 42 returns 42 and drops any blanks collected before that
    // child. A response without children returns its own text, which is empty for an empty
    // element.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            return r.readElementText(QXmlStreamReader::IncludeChildElements);
        if (r.isCharacters())
            own += r.text();
        // A child would already have led to the return above, so this end tag is the one of the
        // response element itself.
        if (r.isEndElement())
            break;
    }
    if (r.hasError())
        fail(QStringLiteral("服务器的回答不是有效的 XML：") + r.errorString());
    return own;
}

// Names match without regard to letter case. State, name and number of arguments are checked
// before anything is sent.
QString Client::call(const QString& operation, const QStringList& args)
{
    if (!ready_)
        fail(QStringLiteral("SOAP 客户端没有初始化"));
    const Operation* op = nullptr;
    for (const Operation& o : operations_)
        if (o.name.compare(operation, Qt::CaseInsensitive) == 0)
            op = &o;
    if (!op)
        fail(QStringLiteral("服务没有方法 ") + operation);
    // An exact match is needed, because envelope pairs names and arguments by position and would
    // not notice a difference.
    if (args.size() != op->inputParts.size())
        fail(QStringLiteral("方法 %1 需要 %2 个参数").arg(op->name).arg(op->inputParts.size()));
    const QByteArray body = envelope(*op, args);
    const detail::Reply r = transfer(endpoint_, &body, op->soapAction);
    // SOAP over HTTP delivers faults with status 500, so that status is let through here and its
    // body examined.
    if (r.status != 200 && r.status != 500)
        fail(QStringLiteral("服务器回答 HTTP ") + QString::number(r.status));
    // A plain search for the word tells a SOAP fault from an ordinary error page. With a fault,
    // resultOf throws the server's own message, which says more than the status does.
    if (r.status == 500 && !r.body.contains("Fault"))
        fail(QStringLiteral("服务器回答 HTTP 500"));
    return resultOf(r.body);
}

// post is null for fetching the description and points to the envelope for a call. The timeout is
// passed on each time, so a changed value takes effect at the next request.
detail::Reply Client::transfer(const QString& url, const QByteArray* post, const QString& soapAction)
{
    // The transport is made at the first request and then kept by the client, so a missing network
    // module shows up only here, as an error with the loader's text.
    if (!net_) {
        QString error;
        // The entry comes without a type; the cast is right only as long as the module's function
        // has the signature of NewTransport.
        const auto make = reinterpret_cast<detail::NewTransport>(
            runtime::moduleEntry(detail::TransportModule, detail::TransportEntry, &error));
        if (!make)
            fail(QStringLiteral("连接服务器失败：") + error);
        net_.reset(make());
    }
    return net_->transfer(url, post, soapAction, timeoutMs_);
}

}  // namespace platform::soap
