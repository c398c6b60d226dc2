// libqxpdfqpdf.so: the jobs of qpdf.h done with libqpdf.  The program
// reaches the two functions by name once it has loaded the library.
#define POINTERHOLDER_TRANSITION 4  // std::shared_ptr throughout, no PointerHolder
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

#include "platform/pdf/qpdf.h"

using qx::pdf::EingebetteteDatei;

extern "C" __attribute__((visibility("default"))) bool qx_qpdf_einbetten(
    const std::string& quelle, const std::string& ziel, const EingebetteteDatei& datei,
    const std::function<std::string(const std::string&)>& xmp, std::string& error) {
  try {
    QPDF q;
    q.processFile(quelle.c_str());
    QPDFObjectHandle root = q.getRoot();
    std::string titel;
    QPDFObjectHandle info = q.getTrailer().getKey("/Info");
    if (info.isDictionary() && info.getKey("/Title").isString()) titel = info.getKey("/Title").getUTF8Value();

    QPDFEFStreamObjectHelper ef = QPDFEFStreamObjectHelper::createEFStream(q, datei.inhalt);
    ef.setSubtype("text/xml");
    ef.setCreationDate(datei.datum);
    ef.setModDate(datei.datum);
    QPDFFileSpecObjectHelper fs = QPDFFileSpecObjectHelper::createFileSpec(q, datei.dateiName, ef);
    fs.setDescription(datei.beschreibung);
    QPDFObjectHandle eintrag = fs.getObjectHandle();
    eintrag.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
    QPDFEmbeddedFileDocumentHelper(q).replaceEmbeddedFile(datei.dateiName, fs);
    root.replaceKey("/AF", QPDFObjectHandle::newArray({eintrag}));

    QPDFObjectHandle meta = QPDFObjectHandle::newStream(&q, xmp(titel));
    meta.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    meta.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    root.replaceKey("/Metadata", meta);

    QPDFWriter w(q, ziel.c_str());
    w.setMinimumPDFVersion("1.7");
    w.write();
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

extern "C" __attribute__((visibility("default"))) bool qx_qpdf_verbinden(const std::vector<std::string>& quellen,
                                                                         const std::string& ziel,
                                                                         std::string& error) {
  try {
    QPDF aus;
    aus.emptyPDF();
    QPDFPageDocumentHelper seiten(aus);
    std::vector<std::unique_ptr<QPDF>> offen;
    for (const std::string& n : quellen) {
      auto q = std::make_unique<QPDF>();
      q->processFile(n.c_str());
      for (QPDFPageObjectHelper& s : QPDFPageDocumentHelper(*q).getAllPages()) seiten.addPage(s, false);
      offen.push_back(std::move(q));
    }
    QPDFWriter w(aus, ziel.c_str());
    w.write();
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}
