/*
 * Builds one MIME payload that holds both the text and the hint entry, so the mark arrives in the
 * same clipboard change as the text.
 */
#include "vault/secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vantor::vault {

void copySecretToClipboard(const QString& text) {
  if (text.isEmpty()) return;
  auto* data = new QMimeData;
  data->setText(text);
  data->setData(QString::fromLatin1(kPasswordManagerHintType),
                QByteArray(kPasswordManagerHintSecret));
  QGuiApplication::clipboard()->setMimeData(data);  // the clipboard takes ownership
}

}  // namespace vantor::vault
