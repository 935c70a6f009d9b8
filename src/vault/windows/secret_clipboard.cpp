/*
 * Puts secrets on the clipboard together with a hint entry that marks them as secret. For
 * passwords it also arranges their later removal. One PasswordRemoval object, parented to the
 * application, keeps a keyed hash of the last copied password and a single-shot timer. Each new
 * password replaces the hash and restarts the timer, so only the newest one is ever removed.
 */
#include "vault/windows/secret_clipboard.h"

#include <sodium.h>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <array>

namespace vantor::vault {
namespace {

using Fingerprint = std::array<unsigned char, crypto_generichash_BYTES>;

// A keyed hash of the text: enough to recognise the password on the clipboard later
// without keeping the password itself in memory.
Fingerprint fingerprintOf(const QString& text) {
  // The key is drawn once per run, on first use, so a fingerprint matches only text hashed during
  // the same run.
  static const auto key = [] {
    std::array<unsigned char, crypto_generichash_KEYBYTES> k{};
    if (sodium_init() >= 0) randombytes_buf(k.data(), k.size());
    return k;
  }();
  QByteArray utf8 = text.toUtf8();
  Fingerprint out{};
  crypto_generichash(out.data(), out.size(),
                     reinterpret_cast<const unsigned char*>(utf8.constData()),
                     static_cast<unsigned long long>(utf8.size()), key.data(), key.size());
  // The UTF-8 copy of the text is zeroed as soon as it has been hashed.
  sodium_memzero(utf8.data(), static_cast<std::size_t>(utf8.size()));
  return out;
}

// Watches the one password copied last: removes it when its time is up or the program ends.
class PasswordRemoval : public QObject {
 public:
  static PasswordRemoval& instance() {
    // Made on first use and parented to the application object, so a QCoreApplication must exist
    // by then.
    static auto* removal = new PasswordRemoval(QCoreApplication::instance());
    return *removal;
  }

  void watch(const QString& password) {
    fingerprint_ = fingerprintOf(password);
    // start() restarts a running timer, so copying a second password gives it the full time again.
    timer_.start(passwordClipboardTime());
  }

 private:
  explicit PasswordRemoval(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PasswordRemoval::removeIfStillThere);
    // At quit, the clipboard is checked only while a removal is still pending.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
      if (timer_.isActive()) removeIfStillThere();
    });
  }

  void removeIfStillThere() {
    timer_.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text();
    // Text copied over the password meanwhile, or an empty clipboard, is left as it is.
    if (!text.isEmpty() && fingerprintOf(text) == fingerprint_) clipboard->clear();
    fingerprint_.fill(0);
  }

  QTimer timer_;
  Fingerprint fingerprint_{};
};

}  // namespace

std::chrono::milliseconds& passwordClipboardTime() {
  // A mutable static, so that tests can shorten the wait.
  static std::chrono::milliseconds time = kPasswordClipboardTime;
  return time;
}

void copySecretToClipboard(const QString& text) {
  if (text.isEmpty()) return;
  auto* data = new QMimeData;
  data->setText(text);
  data->setData(QString::fromLatin1(kPasswordManagerHintType),
                QByteArray(kPasswordManagerHintSecret));
  QGuiApplication::clipboard()->setMimeData(data);  // the clipboard takes ownership
}

void copyPasswordToClipboard(const QString& text) {
  if (text.isEmpty()) return;
  copySecretToClipboard(text);
  PasswordRemoval::instance().watch(text);
}

}  // namespace vantor::vault
