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

#include <lcms2.h>

#include <exception>
#include <memory>
#include <stdexcept>

#include "platform/pdf/qpdf.h"

using qx::pdf::EingebetteteDatei;

extern "C" __attribute__((visibility("default"))) bool qx_qpdf_einbetten(
    const std::string& quelle, const std::string& ziel, const EingebetteteDatei& datei,
    const std::function<std::string(const std::string&)>& xmp, std::string& error) {
  // Anything derived from std::exception, whether thrown by libqpdf, by the xmp callback or below
  // for the profile, ends in the catch as false with its text in error.
  try {
    QPDF q;
    // libqpdf reads objects from quelle as they are needed, up to the final write, so ziel must be
    // a different file.
    q.processFile(quelle.c_str());
    QPDFObjectHandle root = q.getRoot();
    std::string titel;
    QPDFObjectHandle info = q.getTrailer().getKey("/Info");
    // A document without an information dictionary or title leaves titel empty, and xmp is still
    // called.
    if (info.isDictionary() && info.getKey("/Title").isString()) titel = info.getKey("/Title").getUTF8Value();

    QPDFEFStreamObjectHelper ef = QPDFEFStreamObjectHelper::createEFStream(q, datei.inhalt);
    ef.setSubtype("text/xml");
    ef.setCreationDate(datei.datum);
    ef.setModDate(datei.datum);
    QPDFFileSpecObjectHelper fs = QPDFFileSpecObjectHelper::createFileSpec(q, datei.dateiName, ef);
    fs.setDescription(datei.beschreibung);
    QPDFObjectHandle eintrag = fs.getObjectHandle();
    // eintrag and fs are handles to the same object, so the key set here also shows in the entry
    // registered through fs on the next line.
    eintrag.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
    // An entry of the same name is replaced, so embedding twice under one dateiName leaves one
    // file in the list. The /AF array below is likewise set anew, not extended.
    QPDFEmbeddedFileDocumentHelper(q).replaceEmbeddedFile(datei.dateiName, fs);
    root.replaceKey("/AF", QPDFObjectHandle::newArray({eintrag}));

    QPDFObjectHandle meta = QPDFObjectHandle::newStream(&q, xmp(titel));
    meta.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    meta.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    root.replaceKey("/Metadata", meta);

    // The output intent PDF/A asks for: the pages are drawn in sRGB.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number groesse = 0;
    std::string profil;
    // The first call, without a buffer, yields the size needed; the second fills the buffer. An
    // empty profil stands for failure of either.
    if (srgb && cmsSaveProfileToMem(srgb, nullptr, &groesse) && groesse > 0) {
      profil.resize(groesse);
      if (!cmsSaveProfileToMem(srgb, profil.data(), &groesse)) profil.clear();
    }
    // Closed before the throw below, which would otherwise leak the handle.
    if (srgb) cmsCloseProfile(srgb);
    if (profil.empty()) throw std::runtime_error("sRGB-Profil nicht erzeugt");
    QPDFObjectHandle icc = QPDFObjectHandle::newStream(&q, profil);
    // The number of colour components, 3 for RGB; it has to agree with the profile in the stream.
    icc.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle absicht = QPDFObjectHandle::newDictionary();
    absicht.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    absicht.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFA1"));
    absicht.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    absicht.replaceKey("/Info", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    absicht.replaceKey("/DestOutputProfile", icc);
    root.replaceKey("/OutputIntents", QPDFObjectHandle::newArray({q.makeIndirectObject(absicht)}));

    // The document information says what the XMP says.
    if (!info.isDictionary()) {
      // The new dictionary is hung into the trailer at once; info refers to the same object, so
      // the keys set below reach the file.
      info = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
      q.getTrailer().replaceKey("/Info", info);
    }
    info.replaceKey("/Creator", QPDFObjectHandle::newString(datei.werkzeug));
    info.replaceKey("/Producer", QPDFObjectHandle::newString(datei.werkzeug));
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(datei.datum));
    info.replaceKey("/ModDate", QPDFObjectHandle::newString(datei.datum));

    // The writer opens ziel here, so an error in the steps above leaves that path untouched, while
    // one from here on can leave a partial file.
    QPDFWriter w(q, ziel.c_str());
    // This only raises the version: a 1.5 source becomes 1.7, a 2.0 source stays 2.0.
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
    // Keeps the source documents open until the joined file is written, since the data of copied
    // streams is fetched from its source only then.
    std::vector<std::unique_ptr<QPDF>> offen;
    for (const std::string& n : quellen) {
      auto q = std::make_unique<QPDF>();
      q->processFile(n.c_str());
      // false appends at the end, so sources of 2 and 3 pages give pages 1 to 2 and 3 to 5. A path
      // listed twice is opened twice and its pages appear twice.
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
