/*
 * Builds and runs the two JavaScript functions that find and fill login fields, both in a separate
 * script world. findLoginFields numbers each run with a counter and appends the probe number, the
 * pointer and the limits as call arguments. It turns the script's result map into a LoginProbe.
 * The find script also leaves the matching elements in a world global that carries that probe
 * number. fillLoginFields appends the caller's JSON as the fill script's argument. The fill script
 * acts only when its probe matches the kept one, and it clears the global in every case, so a fill
 * must follow its own find.
 */
#include "browsing/engine/login_scripts.h"

#include <QVariantList>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <algorithm>
#include <cstring>

namespace vantor::browsing {
namespace {

// A world of the program's own: its globals are not the page's, and page scripts can't call
// into it.
constexpr quint32 kLoginWorld = QWebEngineScript::UserWorld + 7;

// The fields and frames a probe looks at, at most: a page can't make the answer huge.
constexpr int kMostFrames = 32;
// Both limits are passed into the find script as arguments; it stops walking frames past
// kMostFrames and collecting fields past kMostFields.
constexpr int kMostFields = 200;

// Walks the page and every frame whose document it can reach (same origin: a foreign
// frame's document is null here), reporting each input a user could type a login into.
// The fields found are kept in this world's global for the fill that may follow.
const char kFindScript[] = R"JS(
(function (probe, pointer, mostFrames, mostFields) {
  'use strict';
  var frames = [], fields = [], kept = [];
  var types = { text: 1, email: 1, tel: 1, password: 1 };
  function originOf(win) {
    try { return String(win.origin); } catch (e) { return ''; }
  }
  function shown(el, win) {
    if (!el.getClientRects().length) return false;
    var r = el.getBoundingClientRect();
    if (r.width < 2 || r.height < 2) return false;
    var style = win.getComputedStyle(el);
    return style.visibility !== 'hidden' && style.display !== 'none';
  }
  function distance(r, dx, dy) {
    if (!pointer) return -1;
    var left = r.left + dx, top = r.top + dy;
    var x = Math.max(left - pointer.x, 0, pointer.x - (left + r.width));
    var y = Math.max(top - pointer.y, 0, pointer.y - (top + r.height));
    return Math.sqrt(x * x + y * y);
  }
  function walk(win, dx, dy) {
    var doc = null;
    try { doc = win.document; } catch (e) { return; }
    if (!doc || frames.length >= mostFrames) return;
    var frame = frames.length;
    frames.push(originOf(win));
    var forms = Array.prototype.slice.call(doc.forms);
    var inputs = doc.querySelectorAll('input');
    for (var i = 0; i < inputs.length && fields.length < mostFields; ++i) {
      var el = inputs[i];
      var type = String(el.type || 'text').toLowerCase();
      if (!types[type] || el.disabled || el.readOnly || !shown(el, win)) continue;
      kept.push(el);
      fields.push({
        frame: frame,
        form: el.form ? forms.indexOf(el.form) : -1,
        type: type,
        name: String(el.getAttribute('name') || ''),
        id: String(el.id || ''),
        autocomplete: String(el.getAttribute('autocomplete') || '').toLowerCase(),
        focused: doc.activeElement === el && doc.hasFocus(),
        distance: distance(el.getBoundingClientRect(), dx, dy)
      });
    }
    var subframes = doc.querySelectorAll('iframe, frame');
    for (var j = 0; j < subframes.length; ++j) {
      var f = subframes[j], inner = null;
      try { inner = f.contentDocument; } catch (e) { inner = null; }
      if (!inner || !f.contentWindow) continue;
      var r = f.getBoundingClientRect();
      walk(f.contentWindow, dx + r.left + f.clientLeft, dy + r.top + f.clientTop);
    }
  }
  try {
    walk(window, 0, 0);
  } catch (e) {
    // What was found up to a page that would not be read stays.
  }
  window.__vantorLogin = { probe: probe, fields: kept };
  return { probe: probe, frames: frames, fields: fields };
})
)JS";

// Fills the kept fields named in the arguments, each only while its frame has the origin
// the program let the login go to; then forgets them and the values.
const char kFillScript[] = R"JS(
(function (a) {
  'use strict';
  var kept = window.__vantorLogin, filled = 0;
  window.__vantorLogin = null;
  if (!kept || kept.probe !== a.probe) return 0;
  try {
    for (var i = 0; i < a.values.length; ++i) {
      var el = kept.fields[a.values[i][0]];
      var win = el && el.isConnected ? el.ownerDocument.defaultView : null;
      if (!win || String(win.origin) !== a.origin) continue;
      el.focus();
      el.value = a.values[i][1];
      el.dispatchEvent(new Event('input', { bubbles: true }));
      el.dispatchEvent(new Event('change', { bubbles: true }));
      ++filled;
    }
  } catch (e) {
    // A field the page took apart meanwhile ends the fill; no message of it reaches the console.
  }
  for (var j = 0; j < a.values.length; ++j) a.values[j][1] = '';
  a.values = null;
  return filled;
})
)JS";

// Shared by all pages; each find takes the next value, so an answer or a kept set from an earlier
// probe carries a different number and is ignored.
int probeCounter = 0;

// Converts one field map of the script's answer; a missing key gives 0, empty or false, so a field
// without a frame index lands on frame 0.
PageField pageField(const QVariantMap& m) {
  PageField f;
  f.frame = m.value(QStringLiteral("frame")).toInt();
  f.form = m.value(QStringLiteral("form")).toInt();
  f.type = m.value(QStringLiteral("type")).toString().toStdString();
  f.name = m.value(QStringLiteral("name")).toString().toStdString();
  f.id = m.value(QStringLiteral("id")).toString().toStdString();
  f.autocomplete = m.value(QStringLiteral("autocomplete")).toString().toStdString();
  f.focused = m.value(QStringLiteral("focused")).toBool();
  f.distance = m.value(QStringLiteral("distance")).toDouble();
  return f;
}

// Overwrites the characters before clearing, so the login text does not stay readable in the
// buffer this string keeps.
void wipe(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

void wipe(QString& text) {
  std::fill(text.begin(), text.end(), QChar(0));
  text.clear();
}

}  // namespace

void findLoginFields(QWebEnginePage* page, std::optional<QPointF> pointer,
                     std::function<void(LoginProbe)> done) {
  // Example: the third find in the program's run sends probe 3, and only an answer carrying probe
  // 3 reaches done.
  const int probe = ++probeCounter;
  // The pointer becomes a JavaScript object literal with one decimal, for example
  // {x:120.0,y:48.5}; without a pointer the script gets null and each field's distance is -1.
  const QString point =
      pointer
          ? QStringLiteral("{x:%1,y:%2}").arg(pointer->x(), 0, 'f', 1).arg(pointer->y(), 0, 'f', 1)
          : QStringLiteral("null");
  const QString source =
      QString::fromLatin1(kFindScript) +
      QStringLiteral("(%1,%2,%3,%4)").arg(probe).arg(point).arg(kMostFrames).arg(kMostFields);
  page->runJavaScript(source, kLoginWorld, [probe, done = std::move(done)](const QVariant& result) {
    const QVariantMap answer = result.toMap();
    // A missing or non-map result gives an empty map whose probe reads 0, which no probe number
    // from the counter equals, so done is skipped.
    if (answer.value(QStringLiteral("probe")).toInt() != probe || !done) return;
    LoginProbe found;
    found.probe = probe;
    for (const QVariant& origin : answer.value(QStringLiteral("frames")).toList())
      found.frameOrigins.push_back(origin.toString().toStdString());
    for (const QVariant& field : answer.value(QStringLiteral("fields")).toList()) {
      PageField f = pageField(field.toMap());
      // Fields naming a frame outside the reported frame list are dropped, so every kept field's
      // frame indexes frameOrigins.
      if (f.frame < 0 || f.frame >= static_cast<int>(found.frameOrigins.size())) continue;
      found.fields.push_back(std::move(f));
    }
    done(std::move(found));
  });
}

void fillLoginFields(QWebEnginePage* page, std::string& arguments, std::function<void(int)> done) {
  QString source = QString::fromLatin1(kFillScript);
  source.reserve(source.size() + static_cast<qsizetype>(arguments.size()) + 4);
  source += QLatin1Char('(');
  // The JSON is copied into a QString so the caller's std::string can be wiped at once; the copy
  // itself is wiped after being appended.
  QString values = QString::fromUtf8(arguments.data(), static_cast<qsizetype>(arguments.size()));
  wipe(arguments);
  source += values;
  wipe(values);
  source += QLatin1Char(')');
  page->runJavaScript(source, kLoginWorld, [done = std::move(done)](const QVariant& result) {
    if (done) done(result.toInt());
  });
  // The engine has been given the script text by runJavaScript, so the local copy is overwritten
  // while the fill may still be running.
  wipe(source);
}

}  // namespace vantor::browsing
