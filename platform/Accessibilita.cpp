// SPDX-License-Identifier: EUPL-1.2
#include "platform/Accessibilita.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace quadrix {

void InstallaFabbricaAccessibile(QAccessible::InterfaceFactory fabbrica) {
    // Remembers the factories already installed, so a widget constructor that calls this for every
    // new instance installs its factory only once. A null factory is ignored.
    static std::vector<QAccessible::InterfaceFactory> installate;
    if (!fabbrica || std::ranges::find(installate, fabbrica) != installate.end()) return;
    QAccessible::installFactory(fabbrica);
    installate.push_back(fabbrica);
}

void AnnunciaDescrizione(QWidget* w, const QString& testo) {
    w->setAccessibleDescription(testo);
    QAccessibleEvent evento(w, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&evento);
}

}  // namespace quadrix
