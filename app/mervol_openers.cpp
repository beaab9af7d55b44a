// The window class each way of opening a file makes: one entry per TOpenAs of the file-type table
// (filekinds.h). A new kind of window adds its entry here.
#include "mervol.h"

namespace bramoli {

void TDORVANELFORM::OpenAs(TOpenAs how, const QString& path, bool formByMarker) {
    using Opener = void (*)(TDORVANELFORM&, const QString&, bool);
    static const struct {
        TOpenAs As;
        Opener Open;
    } openers[] = {
        {TOpenAs::Deck, [](TDORVANELFORM& w, const QString& p, bool) { w.OpenDeck(p); }},
        {TOpenAs::FormDocument, [](TDORVANELFORM& w, const QString& p, bool m) { w.OpenFormDocument(p, m); }},
        {TOpenAs::Plot, [](TDORVANELFORM& w, const QString& p, bool) { w.OpenPlot(p); }},
        {TOpenAs::Diagram, [](TDORVANELFORM& w, const QString& p, bool) { w.GetDGMFile(p); }},
        {TOpenAs::Table, [](TDORVANELFORM& w, const QString& p, bool) { w.GetTBLFile(p, true); }},
        {TOpenAs::PlotData, [](TDORVANELFORM& w, const QString& p, bool) { w.GetPLTFile(p, true); }},
        {TOpenAs::Listing, [](TDORVANELFORM& w, const QString& p, bool) { w.GetLSTFile(p, true); }},
        {TOpenAs::Log, [](TDORVANELFORM& w, const QString& p, bool) { w.GetLOGFile(p, true); }},
        {TOpenAs::Text, [](TDORVANELFORM& w, const QString& p, bool) { w.OpenEditor(p); }},
    };
    for (const auto& o : openers)
        if (o.As == how) {
            o.Open(*this, path, formByMarker);
            return;
        }
}

} // namespace bramoli
