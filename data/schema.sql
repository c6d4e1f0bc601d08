-- Velkora database, schema version 3.1.0.5.
-- Statements are separated by ";" and run in order on an empty database.
-- Table names are lower case: the programs name them so, and a server on Linux
-- compares them with their letter case. Every table declares its character set,
-- so a database created with the server's latin1 default still holds Turkish
-- text; the archive tables copy it with the rest of the definition.

-- Members and codes

CREATE TABLE personel_kartlari (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  kartno varchar(16) NOT NULL DEFAULT '',
  adi varchar(20) DEFAULT NULL,
  soyadi varchar(20) DEFAULT NULL,
  grup_kod int(11) DEFAULT NULL,
  giristarihi date NOT NULL DEFAULT '2000-01-01',
  cikistarihi date DEFAULT NULL,
  EvTel varchar(15) DEFAULT NULL,
  IsTel varchar(15) DEFAULT NULL,
  CepTel varchar(15) DEFAULT NULL,
  CepTel2 varchar(15) DEFAULT NULL,
  MailAdres varchar(60) DEFAULT NULL,
  EvAdres varchar(80) DEFAULT NULL,
  il varchar(20) DEFAULT NULL,
  ilce varchar(20) DEFAULT NULL,
  TCKimlikNo varchar(15) DEFAULT NULL,
  Cinsiyet tinyint(4) DEFAULT NULL,
  Resim blob DEFAULT NULL,
  Dogum_Tarihi date DEFAULT NULL,
  MedeniDurumu tinyint(4) DEFAULT '0',
  Evlilik_Yildonumu date DEFAULT NULL,
  EsAdi varchar(20) DEFAULT NULL,
  EsSoyadi varchar(20) DEFAULT NULL,
  EsDogum_Tarihi date DEFAULT NULL,
  Meslek varchar(30) DEFAULT NULL,
  OgrenimDurumu tinyint(4) DEFAULT NULL,
  EvDurumu tinyint(4) DEFAULT NULL,
  AylikGelir double(15,3) DEFAULT '0.000',
  iskonto float(9,3) DEFAULT '0.000',
  kontor int(11) DEFAULT '0',
  KanGrubu varchar(8) DEFAULT NULL,
  Notlar text DEFAULT NULL,
  PRIMARY KEY (id),
  UNIQUE KEY kartno (kartno)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE gruplar (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  kod int(11) DEFAULT '0',
  grup_adi varchar(50) DEFAULT '',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE kodlar_ilgialanlari (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  Kod int(11) DEFAULT '0',
  Grup_Adi varchar(50) DEFAULT '',
  aciklama varchar(100) DEFAULT '',
  PRIMARY KEY (id),
  KEY KodIndex (Kod)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE personel_ilgialanlari (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  Personel_ID int(11) unsigned NOT NULL DEFAULT '0',
  AlanID int(11) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY PerIDIndex (Personel_ID)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE users (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  kullanici varchar(30) DEFAULT '',
  sifre varchar(255) DEFAULT '',
  yetki tinyint(2) DEFAULT '0',
  programyetkisi tinyint(2) DEFAULT '0',
  perkart tinyint(2) DEFAULT '0',
  kapiayar tinyint(2) DEFAULT '0',
  grupgecisyetki tinyint(2) DEFAULT '0',
  kullanicilar tinyint(2) DEFAULT '0',
  raporlar tinyint(2) DEFAULT '0',
  gruptanim tinyint(2) DEFAULT '0',
  tumgrup tinyint(2) DEFAULT '0',
  mudahale_yetkisi tinyint(2) DEFAULT '0',
  ozel_izin_yetkisi tinyint(2) DEFAULT '0',
  gunluk_plan_yetkisi tinyint(2) DEFAULT '0',
  ziyaretcitakip tinyint(2) DEFAULT '0',
  peresitle tinyint(2) DEFAULT '0',
  sirkettanim tinyint(2) DEFAULT '0',
  departmantanim tinyint(2) DEFAULT '0',
  bolumtanim tinyint(2) DEFAULT '0',
  pdksaktar tinyint(2) DEFAULT '0',
  tumsirket tinyint(2) DEFAULT '0',
  tumdepartman tinyint(2) DEFAULT '0',
  tumbolum tinyint(2) DEFAULT '0',
  sirketyetki text DEFAULT NULL,
  departmanyetki text DEFAULT NULL,
  bolumyetki text DEFAULT NULL,
  grupyetki text DEFAULT NULL,
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

-- Memberships, payments and credits

CREATE TABLE uyelik_alanlari (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  UyelikAdi varchar(50) DEFAULT '',
  aciklama varchar(100) DEFAULT '',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE uyelik_dereceleri (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  Alan_Id int(11) DEFAULT '0',
  DereceAdi varchar(50) DEFAULT '',
  ucret decimal(15,3) DEFAULT '0.000',
  aciklama varchar(100) DEFAULT '',
  PRIMARY KEY (id),
  KEY AlanIndex (Alan_Id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE uyelik_kayitlari (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  Personel_Id int(11) DEFAULT NULL,
  Uyelik_Id int(11) DEFAULT NULL,
  Derece_Id int(11) DEFAULT NULL,
  Tarih date DEFAULT '2000-01-01',
  Ucret decimal(15,3) DEFAULT '0.000',
  iskonto decimal(15,3) DEFAULT '0.000',
  Odenen decimal(15,3) DEFAULT '0.000',
  Kalan decimal(15,3) DEFAULT '0.000',
  PRIMARY KEY (id),
  KEY PerIDIndex (Personel_Id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE odeme_plani (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  Personel_Id int(11) DEFAULT NULL,
  Uyelik_Kayit_ID int(11) DEFAULT NULL,
  Tarih date NOT NULL DEFAULT '2000-01-01',
  Ucret decimal(15,3) NOT NULL DEFAULT '0.000',
  Odenen decimal(15,3) NOT NULL DEFAULT '0.000',
  Kalan decimal(15,3) NOT NULL DEFAULT '0.000',
  MesajOnce tinyint(4) DEFAULT '0',
  MesajGun tinyint(4) DEFAULT '0',
  MesajSonra tinyint(4) DEFAULT '0',
  Aciklama char(30) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY PerIDIndex (Personel_Id, Tarih)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE odemeler (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  Personel_Id int(11) DEFAULT NULL,
  Uyelik_Kayit_ID int(11) DEFAULT NULL,
  Odeme_Plan_ID int(11) DEFAULT NULL,
  Tarih date NOT NULL DEFAULT '2000-01-01',
  Ucret decimal(15,3) NOT NULL DEFAULT '0.000',
  PRIMARY KEY (id),
  KEY PerIDIndex (Personel_Id, Tarih)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE personel_kontor (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  personel_id int(11) DEFAULT NULL,
  tarih date NOT NULL DEFAULT '0000-00-00',
  miktar int(11) unsigned DEFAULT '0',
  PRIMARY KEY (id),
  KEY PerIDIndex (personel_id, tarih)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

-- Doors and access

CREATE TABLE cihazlar (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  cihazno int(11) NOT NULL DEFAULT '0',
  cihazadi varchar(50) DEFAULT '',
  cihazadres int(11) DEFAULT '0',
  giris_cikis tinyint(2) DEFAULT '1',
  kapi_grubu int(11) DEFAULT '0',
  aktif tinyint(2) DEFAULT '1',
  baglantitipi tinyint(2) DEFAULT '1',
  ipadres varchar(40) DEFAULT '',
  ipport int(11) DEFAULT '4370',
  portno int(11) DEFAULT '1',
  makineno int(11) DEFAULT '1',
  baudrate tinyint(2) DEFAULT '5',
  durum tinyint(2) DEFAULT '0',
  denemesayisi int(11) DEFAULT '0',
  PRIMARY KEY (id),
  UNIQUE KEY cihazno (cihazno),
  KEY KapiGrubuIndex (kapi_grubu)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE kapi_gruplari (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  kapi_adi varchar(50) DEFAULT '',
  antipassback tinyint(2) DEFAULT '0',
  Ucret decimal(15,3) DEFAULT '0.000',
  kontor int(11) DEFAULT '1',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE kapi_yetkileri (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  grup_id int(11) DEFAULT '0',
  cihazno int(11) DEFAULT '0',
  PRIMARY KEY (id),
  KEY GrupIndex (grup_id, cihazno)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE z_kapiyetkileri (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  cihazno int(11) DEFAULT '0',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE personel_plan (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  Personel_ID int(11) unsigned NOT NULL DEFAULT '0',
  KapiNo int(11) DEFAULT '0',
  Tarihinden date DEFAULT NULL,
  Tarihine date DEFAULT NULL,
  TumGunler tinyint(2) DEFAULT '0',
  Pazartesi int(11) DEFAULT NULL,
  Sali int(11) DEFAULT NULL,
  Carsamba int(11) DEFAULT NULL,
  Persembe int(11) DEFAULT NULL,
  Cuma int(11) DEFAULT NULL,
  Cumartesi int(11) DEFAULT NULL,
  Pazar int(11) DEFAULT NULL,
  Uyelik_Kayit_ID int(11) DEFAULT NULL,
  PRIMARY KEY (id),
  KEY PerIDIndex (Personel_ID, KapiNo, Tarihinden, Tarihine)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE gunler (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  gun_adi varchar(50) DEFAULT '',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE gun_detay (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  gun_id int(11) DEFAULT '0',
  basla time DEFAULT '00:00:00',
  bitis time DEFAULT '00:00:00',
  BasTolerans int(11) DEFAULT '0',
  SonTolerans int(11) DEFAULT '0',
  adet int(11) DEFAULT '0',
  max time DEFAULT '00:00:00',
  kumulatif tinyint(2) DEFAULT '0',
  PRIMARY KEY (id),
  KEY GunIndex (gun_id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE ozel_izinler (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  personel_id int(11) unsigned NOT NULL DEFAULT '0',
  tarih date NOT NULL DEFAULT '0000-00-00',
  basla_saat time DEFAULT '00:00:00',
  bitis_saat time DEFAULT '23:59:00',
  cihaz tinyint(4) DEFAULT NULL,
  parmakiziyetki tinyint(2) DEFAULT '1',
  kartyetki tinyint(2) DEFAULT '1',
  sifreyetki tinyint(2) DEFAULT '1',
  adet tinyint(4) DEFAULT '0',
  PRIMARY KEY (id),
  KEY PerIDIndex (personel_id, cihaz, tarih)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

-- PlanIndex answers both counts of the engine from the index alone: a window's
-- passages of one day (tip, id, izin, tarih) and a special permission's uses by
-- its own member (tip, id, izin, then personel_id).
CREATE TABLE personel_giriscikis (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  personel_id int(11) unsigned NOT NULL DEFAULT '0',
  tarih date NOT NULL DEFAULT '0000-00-00',
  saat time DEFAULT NULL,
  ellegiris tinyint(1) DEFAULT '0',
  giris_izin tinyint(1) DEFAULT '0',
  cihaz int(6) DEFAULT NULL,
  mesaj tinyint(4) DEFAULT '0',
  giris_cikis tinyint(2) DEFAULT NULL,
  gunplan_id smallint(4) DEFAULT NULL,
  girisplan_tip tinyint(2) DEFAULT '0',
  girisplan_id int(11) DEFAULT NULL,
  kapi int(6) DEFAULT NULL,
  gecis_tip tinyint(4) NOT NULL DEFAULT '2',
  kontor int(11) DEFAULT '0',
  cevrimdisi tinyint(1) NOT NULL DEFAULT '0',
  PRIMARY KEY (id),
  KEY TarihIndex (tarih, saat, personel_id),
  KEY PerIDIndex (personel_id, tarih, saat),
  KEY CihazIndex (personel_id, cihaz, tarih, saat),
  KEY PlanIndex (girisplan_tip, girisplan_id, giris_izin, tarih, personel_id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE hareketler (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  kartno varchar(20) DEFAULT '',
  isim varchar(60) DEFAULT '',
  tarih date DEFAULT NULL,
  saat time DEFAULT NULL,
  kapi_id int(11) DEFAULT NULL,
  cihaz int(11) DEFAULT NULL,
  gecisdurum tinyint(2) DEFAULT NULL,
  durummesaj tinyint(4) DEFAULT NULL,
  giris_cikis tinyint(2) DEFAULT NULL,
  gecis_tip tinyint(4) DEFAULT NULL,
  cevrimdisi tinyint(1) NOT NULL DEFAULT '0',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

-- Visitors

CREATE TABLE ziyaretci_bilgileri (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  kimlikno varchar(20) DEFAULT '',
  adisoyadi varchar(60) DEFAULT '',
  firma varchar(60) DEFAULT '',
  telefon varchar(20) DEFAULT '',
  cep varchar(20) DEFAULT '',
  aciklama varchar(200) DEFAULT '',
  uyari tinyint(2) DEFAULT '0',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE ziyaretci_kartlari (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  ziyaretci_id int(11) DEFAULT '0',
  kartno varchar(20) DEFAULT '',
  tarih_basla datetime DEFAULT NULL,
  saat_basla time DEFAULT NULL,
  cikis_durum tinyint(2) DEFAULT '0',
  kartiade tinyint(2) DEFAULT '0',
  ziyaret_edilen int(11) DEFAULT '0',
  aciklama varchar(200) DEFAULT '',
  toplamucret decimal(15,3) DEFAULT '0.000',
  odenen decimal(15,3) DEFAULT '0.000',
  kalan decimal(15,3) DEFAULT '0.000',
  PRIMARY KEY (id),
  KEY KartIndex (kartno)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE kartlar (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  kartno varchar(20) DEFAULT '',
  durum tinyint(2) DEFAULT '0',
  ziyaretno int(11) DEFAULT '0',
  PRIMARY KEY (id),
  KEY KartIndex (kartno)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE gunluk_ziyaretler (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  ziyaret_id int(11) DEFAULT '0',
  Alan_ID int(11) DEFAULT '0',
  sure time DEFAULT '00:00:00',
  tarih date DEFAULT NULL,
  ucret decimal(15,3) DEFAULT '0.000',
  PRIMARY KEY (id),
  KEY ZiyaretIndex (ziyaret_id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE ziyaretci_giriscikis (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  ziyaret_id int(11) DEFAULT '0',
  ziyaretci_id int(11) DEFAULT '0',
  kartno varchar(20) DEFAULT '',
  tarih date DEFAULT NULL,
  saat time DEFAULT NULL,
  ellegiris tinyint(1) DEFAULT '0',
  giris_izin tinyint(1) DEFAULT '0',
  cihaz int(11) DEFAULT NULL,
  kapi int(11) DEFAULT NULL,
  mesaj tinyint(4) DEFAULT '0',
  giris_cikis tinyint(2) DEFAULT NULL,
  cevrimdisi tinyint(1) NOT NULL DEFAULT '0',
  PRIMARY KEY (id),
  KEY ZiyaretIndex (ziyaret_id, tarih, kapi)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

-- Messages and warnings

CREATE TABLE mesaj_tipleri (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  MesajAdi varchar(50) DEFAULT '',
  Tip tinyint(2) DEFAULT '0',
  MesajKalip varchar(500) DEFAULT '',
  Ozluk_Alani varchar(40) DEFAULT '',
  Tarih date DEFAULT NULL,
  Sabit tinyint(2) DEFAULT '0',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE personel_mesaj (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  Personel_ID int(11) unsigned NOT NULL DEFAULT '0',
  MesajAdi char(30) DEFAULT NULL,
  Tip tinyint(4) DEFAULT '0',
  Tarih date DEFAULT NULL,
  Saat time DEFAULT '10:00:00',
  Gun tinyint(4) DEFAULT '0',
  HaftaAy tinyint(2) DEFAULT '0',
  OzelGun_ID tinyint(2) DEFAULT '0',
  GonderimSekli tinyint(2) DEFAULT '0',
  UyariVer tinyint(2) DEFAULT '0',
  PRIMARY KEY (id),
  KEY PerIDIndex (Personel_ID, MesajAdi, Tarih, Saat)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE mesaj_tampon (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  Mesaj text DEFAULT NULL,
  Telefonlar varchar(255) DEFAULT '',
  HataKodu int(11) DEFAULT '0',
  Durum tinyint(2) DEFAULT '0',
  Tip tinyint(2) DEFAULT '0',
  MesajID int(11) DEFAULT '0',
  Saat varchar(8) DEFAULT '',
  TabloID int(11) DEFAULT '0',
  MailAdres varchar(40) DEFAULT '',
  GonderimSekli tinyint(2) DEFAULT '0',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE gonderilen_mesajlar (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  durum tinyint(2) DEFAULT '0',
  MailAdres varchar(40) DEFAULT '',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE uyari_tampon (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  PersonelID int(11) unsigned NOT NULL DEFAULT '0',
  Mesaj varchar(50) DEFAULT NULL,
  Secim tinyint(2) DEFAULT '0',
  Durum tinyint(4) DEFAULT '0',
  PRIMARY KEY (id),
  KEY PerIDIndex (PersonelID, Mesaj)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

-- System and report work tables

CREATE TABLE version (
  id int(11) unsigned NOT NULL,
  v1 int(11) DEFAULT '0',
  v2 int(11) DEFAULT '0',
  v3 int(11) DEFAULT '0',
  v4 int(11) DEFAULT '0',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE raportable (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  PersonelID int(11) DEFAULT NULL,
  AlanID int(11) DEFAULT NULL,
  Durum varchar(20) DEFAULT NULL,
  DurumInt tinyint(4) DEFAULT NULL,
  Tarih date DEFAULT NULL,
  KalanGun smallint(6) DEFAULT '0',
  GecenGun smallint(6) DEFAULT '0',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

CREATE TABLE sonuctable (
  id int(11) unsigned NOT NULL AUTO_INCREMENT,
  Personel_ID int(11) DEFAULT NULL,
  Tarih date DEFAULT NULL,
  KapiId int(11) DEFAULT NULL,
  GirisCihazID int(11) DEFAULT NULL,
  CikisCihazID int(11) DEFAULT NULL,
  Ucret decimal(15,3) DEFAULT '0.000',
  GirisSaati time DEFAULT NULL,
  CikisSaati time DEFAULT NULL,
  saatfloat double DEFAULT '0',
  Tip tinyint(2) DEFAULT '0',
  SeansID int(11) DEFAULT NULL,
  Aciklama varchar(100) DEFAULT '',
  PRIMARY KEY (id)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

-- Turns of the rules that must be exclusive across stations (a counted window,
-- a special permission's count, ...): a station that decides by such a count
-- moves its row on in the same transaction, so two cluster nodes deciding at
-- once meet at certification and the later one decides again.
CREATE TABLE kural_siralari (
  tur tinyint(3) unsigned NOT NULL,
  kimlik int(11) NOT NULL,
  sira bigint(20) unsigned NOT NULL DEFAULT '0',
  PRIMARY KEY (tur, kimlik)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_turkish_ci;

-- Deleted-member archive: each table is an exact copy of its live table, so
-- that whole rows move by "insert ... select *" in both directions.

CREATE TABLE silinen_uyelik_kayitlari LIKE uyelik_kayitlari;
CREATE TABLE silinen_personel_plan LIKE personel_plan;
CREATE TABLE silinen_personel_kontor LIKE personel_kontor;
CREATE TABLE silinen_personel_kartlari LIKE personel_kartlari;
-- Cards are reused: one card number may belong to several archived members.
ALTER TABLE silinen_personel_kartlari DROP INDEX kartno, ADD KEY kartno (kartno);
CREATE TABLE silinen_personel_ilgialanlari LIKE personel_ilgialanlari;
CREATE TABLE silinen_personel_mesaj LIKE personel_mesaj;
CREATE TABLE silinen_odeme_plani LIKE odeme_plani;
CREATE TABLE silinen_odemeler LIKE odemeler;
CREATE TABLE silinen_ozel_izinler LIKE ozel_izinler;
CREATE TABLE silinen_personel_giriscikis LIKE personel_giriscikis;

-- Built-in rows

INSERT INTO version (id, v1, v2, v3, v4) VALUES (1, 3, 1, 0, 5);

INSERT INTO mesaj_tipleri (id, MesajAdi, Tip, MesajKalip, Ozluk_Alani, Tarih, Sabit) VALUES
  (1, 'Ödeme Öncesi Hatırlatma', 2, 'Sayın [ADI] [SOYADI], taksit ödemenize [GÜN] gün kalmıştır.', '', NULL, 1),
  (2, 'Ödeme Günü', 2, 'Sayın [ADI] [SOYADI], bugün taksit ödeme gününüzdür.', '', NULL, 2),
  (3, 'Gecikme Hatırlatma', 2, 'Sayın [ADI] [SOYADI], vadesi geçmiş taksit ödemeniz bulunmaktadır.', '', NULL, 3),
  (4, 'Aylık Gecikme Hatırlatma', 2, 'Sayın [ADI] [SOYADI], bu ay ödenmemiş taksitiniz bulunmaktadır.', '', NULL, 4),
  (5, 'Yedek Tip', 2, 'Sayın [ADI] [SOYADI], ödeme planınızla ilgili bilgi için bizi arayınız.', '', NULL, 5),
  (6, 'Üyelik Sonu', 2, 'Üyeliğinizin bitmesine [GÜN] gün kalmıştır.', '', NULL, 6)
