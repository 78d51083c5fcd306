// SPDX-License-Identifier: EUPL-1.2
// The background tune with a recording player (and once with the real player on a
// machine without a sound device): on and off, the captions of the music command, the
// loop, and the failures that reach the error dialog.

#include "platform/MusicaDiSottofondo.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "platform/Guardia.h"
#include "platform/LettoreMidi.h"
#include "ui/UExcept.h"

namespace quadrix {

using namespace Qt::StringLiterals;

namespace {

// Writes down every call; a call named in `guasto` raises EMCIDeviceError instead.
struct Registro {
    std::vector<std::string> chiamate;
    std::string guasto;
};

class LettoreRegistratore : public LettoreMidi {
public:
    explicit LettoreRegistratore(Registro& r) : m_r(r) {}
    void Apri(const std::filesystem::path& file) override {
        Chiama("Apri " + file.filename().string());
        m_aperto = true;
        fermo = true;
    }
    void Suona() override {
        Chiama("Suona");
        fermo = false;
    }
    void Ferma() override {
        Chiama("Ferma");
        fermo = true;
    }
    void Riavvolgi() override { Chiama("Riavvolgi"); }
    bool Fermo() const override { return m_aperto && fermo; }
    bool Aperto() const override { return m_aperto; }
    void Chiudi() noexcept override {
        if (m_aperto) m_r.chiamate.push_back("Chiudi");
        m_aperto = false;
    }
    bool fermo = false;

private:
    void Chiama(const std::string& cosa) {
        m_r.chiamate.push_back(cosa);
        if (!m_r.guasto.empty() && cosa.starts_with(m_r.guasto))
            throw EMCIDeviceError("guasto: " + cosa);
    }
    Registro& m_r;
    bool m_aperto = false;
};

// The hook's records while a test runs.
struct Errore {
    std::string classe, messaggio;
};
class Gancio {
public:
    Gancio() {
        m_vecchio =
            InstallaGestoreEccezioni([this](const std::string& c, const std::string& m, int) {
                errori.push_back({c, m});
            });
    }
    ~Gancio() { InstallaGestoreEccezioni(m_vecchio); }
    std::vector<Errore> errori;

private:
    GestoreEccezioni m_vecchio;
};

}  // namespace

class MusicaTest : public QObject {
    Q_OBJECT

    Registro registro;
    std::unique_ptr<MusicaDiSottofondo> musica;
    LettoreRegistratore* lettore = nullptr;
    QAction* mnuMusic = nullptr;
    QAction* popMusic = nullptr;
    QToolButton* spbMusic = nullptr;

private Q_SLOTS:
    void init() {
        registro = {};
        auto l = std::make_unique<LettoreRegistratore>(registro);
        lettore = l.get();
        musica =
            std::make_unique<MusicaDiSottofondo>(std::move(l), "/programma/data/Vevoderizuda.mid");
        mnuMusic = new QAction(u"Sottofondo &musicale"_s);
        popMusic = new QAction(u"Sottofo&ndo musicale"_s);
        spbMusic = new QToolButton;
        spbMusic->setToolTip(u"Sottofondo musicale"_s);
        musica->CollegaComandi(mnuMusic, popMusic, spbMusic);
    }
    void cleanup() {
        musica.reset();
        // The music controls have no parent: the test owns them.
        delete mnuMusic;
        delete popMusic;
        delete spbMusic;
        mnuMusic = popMusic = nullptr;
        spbMusic = nullptr;
    }

    void spentaAllInizio() {
        QVERIFY(!musica->Attiva());
        QVERIFY(registro.chiamate.empty());
        QVERIFY(mnuMusic->isCheckable() && popMusic->isCheckable() && spbMusic->isCheckable());
        QVERIFY(!mnuMusic->isChecked() && !popMusic->isChecked() && !spbMusic->isChecked());
    }

    // The three controls are checked exactly while the music is on, whichever of them
    // switched it (a checkable control checks itself before the command runs); a tune
    // that cannot start leaves them unchecked.
    void statoDaLeggere() {
        const auto accesa = [&](bool si) {
            for (bool c : {mnuMusic->isChecked(), popMusic->isChecked(), spbMusic->isChecked()})
                if (c != si) return false;
            return musica->Attiva() == si;
        };
        QObject::connect(popMusic, &QAction::triggered, [&] { musica->Alterna(); });
        QObject::connect(spbMusic, &QToolButton::clicked, [&] { musica->Alterna(); });
        popMusic->trigger();
        QVERIFY(accesa(true));
        spbMusic->click();
        QVERIFY(accesa(false));
        musica->Alterna();
        QVERIFY(accesa(true));
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(spbMusic);
        QVERIFY(i && i->state().checkable && i->state().checked);
        // The menu item, as a screen reader finds it in its menu.
        QMenu menu;
        menu.addAction(mnuMusic);
        QAccessibleInterface* voce = QAccessible::queryAccessibleInterface(&menu)->child(0);
        QVERIFY(voce && voce->state().checkable && voce->state().checked);
        musica->Alterna();
        QVERIFY(accesa(false));
        registro.guasto = "Apri";
        Gancio gancio;
        Guarded(musica.get(), &MusicaDiSottofondo::Alterna)();
        QCOMPARE(gancio.errori.size(), std::size_t{1});
        QVERIFY(accesa(false));
    }

    // On, off, on: the captions follow, and the tune starts from its beginning each time.
    void musicaAccesaESpenta() {
        musica->Alterna();
        QVERIFY(musica->Attiva());
        QCOMPARE(mnuMusic->text(), u"No Sottofondo &musicale"_s);
        QCOMPARE(popMusic->text(), u"No Sottofondo &musicale"_s);
        QCOMPARE(spbMusic->toolTip(), u"No Sottofondo musicale"_s);
        musica->Alterna();
        QVERIFY(!musica->Attiva());
        QCOMPARE(mnuMusic->text(), u"Sottofondo &musicale"_s);
        QCOMPARE(popMusic->text(), u"Sottofondo &musicale"_s);
        QCOMPARE(spbMusic->toolTip(), u"Sottofondo musicale"_s);
        musica->Alterna();
        QCOMPARE(registro.chiamate,
                 (std::vector<std::string>{"Apri Vevoderizuda.mid", "Suona", "Ferma", "Chiudi",
                                           "Apri Vevoderizuda.mid", "Suona"}));
        // The music's end closes the player.
        musica.reset();
        QCOMPARE(registro.chiamate.back(), "Chiudi");
    }

    // Controls that go before the music leave it working.
    void comandiDistrutti() {
        delete mnuMusic;
        mnuMusic = nullptr;
        musica->Alterna();
        QVERIFY(musica->Attiva());
        QCOMPARE(popMusic->text(), u"No Sottofondo &musicale"_s);
    }

    void ripetiMusica() {
        musica->Ripeti();  // not open: nothing
        musica->Alterna();
        registro.chiamate.clear();
        musica->Ripeti();  // still playing: nothing
        QVERIFY(registro.chiamate.empty());
        lettore->fermo = true;  // the tune has played to its end
        musica->Ripeti();
        QCOMPARE(registro.chiamate, (std::vector<std::string>{"Riavvolgi", "Suona"}));
    }

    // A tune that cannot be opened (no file, no sound device) or played: the error goes on
    // to the error dialog as an unexpected one, and the music and its captions are off.
    void musicaCheNonParte_data() {
        QTest::addColumn<QString>("guasto");
        QTest::newRow("apertura") << u"Apri"_s;
        QTest::newRow("riproduzione") << u"Suona"_s;
    }
    void musicaCheNonParte() {
        QFETCH(QString, guasto);
        registro.guasto = guasto.toStdString();
        Gancio gancio;
        Guarded(musica.get(), &MusicaDiSottofondo::Alterna)();
        QCOMPARE(gancio.errori.size(), std::size_t{1});
        QCOMPARE(gancio.errori[0].classe, "EMCIDeviceError");
        QVERIFY(TestoErrore(gancio.errori[0].classe, gancio.errori[0].messaggio)
                    .starts_with("EMCIDeviceError"));
        QVERIFY(!musica->Attiva());
        QVERIFY(!lettore->Aperto());
        QCOMPARE(mnuMusic->text(), u"Sottofondo &musicale"_s);
        QCOMPARE(spbMusic->toolTip(), u"Sottofondo musicale"_s);
        // The next click tries again.
        registro.guasto.clear();
        Guarded(musica.get(), &MusicaDiSottofondo::Alterna)();
        QVERIFY(musica->Attiva());
        QCOMPARE(gancio.errori.size(), std::size_t{1});
    }

    void ripresaCheFallisceSpegneLaMusica() {
        musica->Alterna();
        lettore->fermo = true;
        registro.guasto = "Riavvolgi";
        Gancio gancio;
        Guarded([this] { musica->Ripeti(); })();
        Guarded([this] { musica->Ripeti(); })();
        QCOMPARE(gancio.errori.size(), std::size_t{1});
        QVERIFY(!musica->Attiva());
        QCOMPARE(popMusic->text(), u"Sottofondo &musicale"_s);
    }

    // The real player where there is no sound device: the same clean failure.
    void senzaDispositivoAudio() {
        ImpostazioniFluidSynth senza;
        senza.driverAudio = {"nessuno"};
        MusicaDiSottofondo vera(std::make_unique<LettoreFluidSynth>(senza), QUADRIX_BRANO);
        vera.CollegaComandi(mnuMusic, popMusic, spbMusic);
        Gancio gancio;
        Guarded(&vera, &MusicaDiSottofondo::Alterna)();
        QCOMPARE(gancio.errori.size(), std::size_t{1});
        QCOMPARE(gancio.errori[0].classe, "EMCIDeviceError");
        QVERIFY(!vera.Attiva());
        QCOMPARE(mnuMusic->text(), u"Sottofondo &musicale"_s);
        Guarded([&] { vera.Ripeti(); })();
        QCOMPARE(gancio.errori.size(), std::size_t{1});
    }
};

}  // namespace quadrix

QTEST_MAIN(quadrix::MusicaTest)
#include "MusicaTest.moc"
