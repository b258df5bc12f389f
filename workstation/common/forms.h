#pragma once

class QWidget;
class TKavio;
class Tconsultation;
class Tacuite;
class TVerres;
class Tpresc;
class Tlentilles;
class Tatcds;
class TTraitement;
class TCourrier;
class TCornee;
class Tttttexte;
class Tacuitearch;
class Tbetablocants;
class Tordonnance;
class TRechercher;
class TMarges;
class TImprime;
class Tapropos;
class TfrmMessageEditor;
class Tparamessage;
class Tajout;

namespace kavio {

// The program's windows, each set when it is created at start-up and cleared when it is destroyed
// at the end. A window reaches the others through here.
struct Forms {
    TKavio *Kavio = nullptr;
    Tconsultation *consultation = nullptr;
    Tacuite *acuite = nullptr;
    TVerres *Verres = nullptr;
    Tpresc *presc = nullptr;
    Tlentilles *lentilles = nullptr;
    Tatcds *atcds = nullptr;
    TTraitement *Traitement = nullptr;
    TCourrier *Courrier = nullptr;
    TCornee *Cornee = nullptr;
    Tttttexte *ttttexte = nullptr;
    Tacuitearch *acuitearch = nullptr;
    Tbetablocants *betablocants = nullptr;
    Tordonnance *ordonnance = nullptr;
    TRechercher *Rechercher = nullptr;
    TMarges *Marges = nullptr;
    TImprime *Imprime = nullptr;
    Tapropos *apropos = nullptr;
    TfrmMessageEditor *frmMessageEditor = nullptr;
    Tparamessage *paramessage = nullptr;
    Tajout *ajout = nullptr;
    QWidget *motdepasse = nullptr; // the start-up lock dialog
};

Forms &forms();

} // namespace kavio
