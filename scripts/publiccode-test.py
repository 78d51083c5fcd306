#!/usr/bin/python3
# SPDX-License-Identifier: EUPL-1.2
"""Checks publiccode.yml against the keys and values that version 0.4 of the
publiccode.yml standard requires, and its address and maintainer against
debian/control (the package's Homepage and Maintainer).

Usage: scripts/publiccode-test.py [FILE]   (default: publiccode.yml of the tree)

Before the file itself, the check is tried on damaged copies of it (a required key
removed, a value out of its list, a description too short or too long, a date in
another form): each must be refused, or the check is broken. Exit status 0 when the
file is valid, 1 otherwise, each fault named on standard error."""

import copy
import re
import sys
from pathlib import Path

import yaml

ALBERO = Path(__file__).resolve().parent.parent

STATI = {"concept", "development", "beta", "stable", "obsolete"}
TIPI = {"standalone/mobile", "standalone/iot", "standalone/desktop", "standalone/web",
        "standalone/backend", "standalone/other", "addon", "library", "configurationFiles"}
MANUTENZIONI = {"internal", "contract", "community", "none"}
CATEGORIE = set("""
accounting agile-project-management applicant-tracking application-development
appointment-scheduling backup billing-and-invoicing blog budgeting business-intelligence
business-process-management cad call-center-management cloud-management collaboration
communications compliance-management contact-management content-management crm
customer-service-and-support data-analytics data-collection data-visualization design
design-system digital-asset-management digital-citizenship document-management
donor-management e-commerce e-signature educational-content email-management
email-marketing employee-management enterprise-project-management
enterprise-social-networking erp event-management facility-management
feedback-and-reviews-management financial-reporting fleet-management fundraising
gamification geographic-information-systems grant-management graphic-design help-desk hr
ide identity-management instant-messaging inventory-management it-asset-management
it-development it-management it-security it-service-management knowledge-management
learning-management-system marketing mind-mapping mobile-marketing mobile-payment
network-management office online-booking online-community payment-gateway payroll
predictive-analysis procurement productivity-suite project-collaboration
project-management property-management real-estate-management remote-support
resource-management sales-management seo service-desk social-media-management survey
talent-management task-management taxes-management test-management time-management
time-tracking translation video-conferencing video-editing visitor-management voip
warehouse-management web-collaboration web-conferencing website-builder whistleblowing
workflow-management""".split())
LINGUA = re.compile(r"^[a-z]{2,3}(-[A-Za-z0-9]{1,8})*$")
DATA = re.compile(r"^\d{4}-\d{2}-\d{2}$")
URL = re.compile(r"^https?://[^\s/]+(/\S*)?$")
# An SPDX licence expression: identifiers (or LicenseRef-), AND, OR, WITH, parentheses.
SPDX = re.compile(r"^(\(|\)|AND|OR|WITH|[A-Za-z0-9.+-]+|\s)+$")


def errori_di(doc):
    """The faults of one parsed publiccode.yml, as a list of messages."""
    e = []

    def testo(valore, chiave):
        if not isinstance(valore, str) or not valore.strip():
            e.append(f"{chiave}: a non-empty string is required")
            return False
        return True

    if not isinstance(doc, dict):
        return ["the file is not a mapping of keys"]
    if doc.get("publiccodeYmlVersion") != "0.4":
        e.append('publiccodeYmlVersion: "0.4" (a string) is required')
    testo(doc.get("name"), "name")
    if testo(doc.get("url"), "url") and not URL.match(doc["url"]):
        e.append(f"url: not an http(s) URL: {doc['url']}")
    piattaforme = doc.get("platforms")
    if not isinstance(piattaforme, list) or not piattaforme or \
            not all(isinstance(p, str) and p for p in piattaforme):
        e.append("platforms: a non-empty list of strings is required")
    categorie = doc.get("categories", [])
    if not isinstance(categorie, list) or any(c not in CATEGORIE for c in categorie):
        e.append(f"categories: not in the standard's list: {categorie}")
    if doc.get("developmentStatus") not in STATI:
        e.append(f"developmentStatus: one of {sorted(STATI)} is required")
    if doc.get("softwareType") not in TIPI:
        e.append(f"softwareType: one of {sorted(TIPI)} is required")
    if "releaseDate" in doc and not (isinstance(doc["releaseDate"], str) and
                                     DATA.match(doc["releaseDate"])):
        e.append("releaseDate: a string YYYY-MM-DD is required")

    descrizione = doc.get("description")
    if not isinstance(descrizione, dict) or not descrizione:
        e.append("description: at least one language is required")
    else:
        lunghe = 0
        for lingua, d in descrizione.items():
            chiave = f"description/{lingua}"
            if not isinstance(lingua, str) or not LINGUA.match(lingua):
                e.append(f"{chiave}: not a BCP 47 language tag")
            if not isinstance(d, dict):
                e.append(f"{chiave}: a mapping is required")
                continue
            if testo(d.get("shortDescription"), f"{chiave}/shortDescription") and \
                    len(d["shortDescription"]) > 150:
                e.append(f"{chiave}/shortDescription: longer than 150 characters")
            if "longDescription" in d:
                if testo(d["longDescription"], f"{chiave}/longDescription") and \
                        not 150 <= len(d["longDescription"]) <= 10000:
                    e.append(f"{chiave}/longDescription: not 150 to 10000 characters")
                lunghe += 1
            features = d.get("features", [])
            if not isinstance(features, list) or not all(isinstance(f, str) for f in features):
                e.append(f"{chiave}/features: a list of strings is required")
        if lunghe == 0:
            e.append("description: a longDescription is required in at least one language")

    legale = doc.get("legal")
    if not isinstance(legale, dict) or not testo(legale.get("license"), "legal/license"):
        e.append("legal/license is required")
    elif not SPDX.match(legale["license"]):
        e.append(f"legal/license: not an SPDX expression: {legale['license']}")

    manutenzione = doc.get("maintenance")
    if not isinstance(manutenzione, dict) or manutenzione.get("type") not in MANUTENZIONI:
        e.append(f"maintenance/type: one of {sorted(MANUTENZIONI)} is required")
    else:
        tipo = manutenzione["type"]
        contatti = manutenzione.get("contacts")
        if tipo in ("internal", "community") and not contatti:
            e.append(f"maintenance/contacts: required when the type is {tipo}")
        for c in contatti or []:
            if not isinstance(c, dict) or not testo(c.get("name"), "maintenance/contacts/name"):
                e.append("maintenance/contacts: each contact needs a name")
        imprese = manutenzione.get("contractors")
        if tipo == "contract" and not imprese:
            e.append("maintenance/contractors: required when the type is contract")
        if tipo != "contract" and imprese:
            e.append("maintenance/contractors: allowed only when the type is contract")

    localizzazione = doc.get("localisation")
    if not isinstance(localizzazione, dict):
        e.append("localisation is required")
    else:
        if not isinstance(localizzazione.get("localisationReady"), bool):
            e.append("localisation/localisationReady: true or false is required")
        lingue = localizzazione.get("availableLanguages")
        if not isinstance(lingue, list) or not lingue or \
                not all(isinstance(l, str) and LINGUA.match(l) for l in lingue):
            e.append("localisation/availableLanguages: a list of language tags is required")

    if "it" in doc and not (isinstance(doc["it"], dict) and
                            isinstance(doc["it"].get("countryExtensionVersion"), str)):
        e.append("it/countryExtensionVersion: a string is required with an it section")
    return e


def errori_progetto(doc):
    """Where publiccode.yml disagrees with the package: address and maintainer."""
    controllo = (ALBERO / "debian" / "control").read_text(encoding="utf-8")
    campi = dict(re.findall(r"^(Homepage|Maintainer): (.+)$", controllo, re.M))
    e = []
    if doc.get("url") != campi.get("Homepage"):
        e.append(f"url {doc.get('url')} is not the package's Homepage {campi.get('Homepage')}")
    contatti = (doc.get("maintenance") or {}).get("contacts") or [{}]
    manutentore = f"{contatti[0].get('name')} <{contatti[0].get('email')}>"
    if manutentore != campi.get("Maintainer"):
        e.append(f"contact {manutentore} is not the package's Maintainer "
                 f"{campi.get('Maintainer')}")
    return e


def guasti(doc):
    """Damaged copies of a valid document, each with what was changed."""
    def senza(*percorso):
        d = copy.deepcopy(doc)
        nodo = d
        for k in percorso[:-1]:
            nodo = nodo[k]
        del nodo[percorso[-1]]
        return d

    def con(valore, *percorso):
        d = copy.deepcopy(doc)
        nodo = d
        for k in percorso[:-1]:
            nodo = nodo[k]
        nodo[percorso[-1]] = valore
        return d

    lingua = next(iter(doc["description"]))
    casi = [(f"without {k}", senza(k)) for k in
            ("publiccodeYmlVersion", "name", "url", "platforms", "developmentStatus",
             "softwareType", "description", "legal", "maintenance", "localisation")]
    casi += [
        ("version 0.4 as a number", con(0.4, "publiccodeYmlVersion")),
        ("no platform", con([], "platforms")),
        ("an unknown category", con(["codice-fiscale"], "categories")),
        ("an unknown status", con("released", "developmentStatus")),
        ("an unknown software type", con("desktop", "softwareType")),
        ("no description language", con({}, "description")),
        ("without shortDescription", senza("description", lingua, "shortDescription")),
        ("shortDescription of 151 characters",
         con("x" * 151, "description", lingua, "shortDescription")),
        ("longDescription of 149 characters",
         con("x" * 149, "description", lingua, "longDescription")),
        ("no longDescription in any language",
         {**doc, "description": {l: {k: v for k, v in d.items() if k != "longDescription"}
                                 for l, d in doc["description"].items()}}),
        ("without legal/license", senza("legal", "license")),
        ("a licence that is not SPDX", con("EUPL v1.2, see LICENSE", "legal", "license")),
        ("an unknown maintenance type", con("company", "maintenance", "type")),
        ("internal maintenance without contacts", senza("maintenance", "contacts")),
        ("a contact without a name", con([{"email": "a@b.example"}], "maintenance", "contacts")),
        ("contract maintenance without contractors", con("contract", "maintenance", "type")),
        ("without localisationReady", senza("localisation", "localisationReady")),
        ("localisationReady as a string", con("no", "localisation", "localisationReady")),
        ("no available language", con([], "localisation", "availableLanguages")),
        ("a release date in another form", con("17/12/2026", "releaseDate")),
        ("an it section without its version", con({}, "it")),
    ]
    return casi


def main():
    percorso = Path(sys.argv[1]) if len(sys.argv) > 1 else ALBERO / "publiccode.yml"
    try:
        doc = yaml.safe_load(percorso.read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, yaml.YAMLError) as errore:
        print(f"publiccode-test: {percorso}: {errore}", file=sys.stderr)
        return 1
    errori = errori_di(doc)
    if not errori:
        errori = errori_progetto(doc)
        for caso, guasto in guasti(doc):
            if not errori_di(guasto):
                errori.append(f"the check accepts a file with {caso}")
    for errore in errori:
        print(f"publiccode-test: {percorso}: {errore}", file=sys.stderr)
    if not errori:
        print(f"publiccode-test: {percorso.name} is valid")
    return 1 if errori else 0


if __name__ == "__main__":
    sys.exit(main())
