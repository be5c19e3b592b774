#include "script-host/ScriptRuntime.h"

#include <algorithm>

namespace {

// Everything the helpers use is captured once, when the engine is made, so a
// user script that replaces a global (Uint8Array, String, ...) cannot change how
// the host moves bytes or checks arguments.

const char *const kToUint8 = R"JS(
(function (U8) {
    return function (buffer) { return new U8(buffer); };
})(Uint8Array)
)JS";

// null: not a typed array (a DataView is not one); otherwise an ArrayBuffer with
// one byte per element, the low 8 bits of a number element, 0 for anything else.
const char *const kFromTyped = R"JS(
(function (isView, DV, U8) {
    return function (v) {
        try {
            if (!isView(v) || v instanceof DV)
                return null;
            var n = v.length;
            var out = new U8(n);
            for (var i = 0; i < n; ++i) {
                var e = v[i];
                if (typeof e === 'number')
                    out[i] = e;
            }
            return out.buffer;
        } catch (e) {
            return null;
        }
    };
})(ArrayBuffer.isView, DataView, Uint8Array)
)JS";

// [0] when reading "message" fails (not an object, a throwing getter), [1] when
// it is not a string, [2, message] otherwise.
const char *const kErrorText = R"JS(
(function () {
    return function (v) {
        var m;
        try {
            if (v === null || (typeof v !== 'object' && typeof v !== 'function'))
                return [0];
            m = v.message;
        } catch (e) {
            return [0];
        }
        return typeof m === 'string' ? [2, m] : [1];
    };
})()
)JS";

const char *const kToText = R"JS(
(function (S) {
    return function (v) {
        try {
            return typeof v === 'symbol' ? null : [S(v)];
        } catch (e) {
            return null;
        }
    };
})(String)
)JS";

// The script-visible objects. Arguments are converted to text first, all of them
// and in order, as the natives expect; a value that cannot be converted, or a
// send flag that is not a Boolean, ends the call without effect. Nothing thrown
// here reaches the script.
const char *const kInstaller = R"JS(
(function (S) {
    function texts(args) {
        var out = [];
        for (var i = 0; i < args.length; ++i) {
            if (typeof args[i] === 'symbol')
                return null;
            out[i] = S(args[i]);
        }
        return out;
    }
    return function (n) {
        var receive = {
            write: function () {
                try {
                    var t = texts(arguments);
                    if (t !== null && t.length >= 1)
                        n.WriteToReceiveBox(t[0], t.length >= 2, t.length >= 2 ? t[1] : "");
                } catch (e) {}
            },
            get: function () {
                try { return n.GetString(); } catch (e) { return ""; }
            },
            isHexDisplay: function () {
                try { return n.IsHexDisplay(); } catch (e) { return false; }
            }
        };
        var send = {
            write: function () {
                try {
                    var t = texts(arguments);
                    if (t === null || t.length === 0)
                        return;
                    if (t.length === 1)
                        n.WriteToSendPort(t[0], false);
                    else if (typeof arguments[1] === 'boolean')
                        n.WriteToSendPort(t[0], arguments[1]);
                } catch (e) {}
            }
        };
        var chart = {
            write: function () {
                try { texts(arguments); } catch (e) {}
            }
        };
        return [receive, send, chart];
    };
})(String)
)JS";

} // namespace

ScriptRuntime::ScriptRuntime(QObject *parent)
    : QObject(parent), m_jobs(m_engine)
{
    QJSEngine::setObjectOwnership(&m_bridge, QJSEngine::CppOwnership);
    m_toUint8 = helper(kToUint8);
    m_fromTyped = helper(kFromTyped);
    m_installer = helper(kInstaller);
    m_errorText = helper(kErrorText);
    m_toText = helper(kToText);
}

ScriptRuntime::~ScriptRuntime()
{
    // Values first, while the engine still exists.
    m_toUint8 = QJSValue();
    m_fromTyped = QJSValue();
    m_installer = QJSValue();
    m_errorText = QJSValue();
    m_toText = QJSValue();
}

QJSValue ScriptRuntime::helper(const char *source)
{
    return m_engine.evaluate(QString::fromUtf8(source));
}

void ScriptRuntime::InstallGlobals()
{
    const QJSValue objects = m_installer.call({m_engine.newQObject(&m_bridge)});
    QJSValue global = m_engine.globalObject();
    global.setProperty(QStringLiteral("receive"), objects.property(0));
    global.setProperty(QStringLiteral("send"), objects.property(1));
    global.setProperty(QStringLiteral("chart"), objects.property(2));
}

QJSValue ScriptRuntime::BytesToTypeArray(const QByteArray &bytes)
{
    // No bytes convert to no ArrayBuffer at all: ask for an empty array instead.
    if (bytes.isEmpty())
        return m_toUint8.call({QJSValue(0)});
    return m_toUint8.call({m_engine.toScriptValue(bytes)});
}

std::optional<QByteArray> ScriptRuntime::TypeArrayToBytes(const QJSValue &value)
{
    const QJSValue buffer = m_fromTyped.call({value});
    if (m_engine.hasError())
        m_engine.catchError();
    if (buffer.isNull() || buffer.isUndefined() || buffer.isError())
        return std::nullopt;
    return m_engine.fromScriptValue<QByteArray>(buffer);
}

QString ScriptRuntime::ErrorText(const QJSValue &thrown)
{
    const QJSValue r = m_errorText.call({thrown});
    switch (r.property(0).toInt()) {
    case 2:
        return r.property(1).toString();
    case 1:
        return QStringLiteral("failed to convert error message");
    default:
        return QStringLiteral("failed to get error message");
    }
}

std::optional<QString> ScriptRuntime::ToText(const QJSValue &value)
{
    const QJSValue r = m_toText.call({value});
    if (!r.isArray())
        return std::nullopt;
    return r.property(0).toString();
}

void ScriptRuntime::RunPromiseJobs()
{
    while (m_jobs.RunQueued()) {
    }
}
