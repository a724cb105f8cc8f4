#include "EsquemaFamilia.h"

namespace kvt {

QStringList sentenciasTablasFamilia() {
    return {
        // One row per registered declaration of any family form; cNumero keyed on the first five.
        QStringLiteral(
            "CREATE TABLE CAB (tip_doc_d INTEGER NOT NULL, doc_id_d TEXT NOT NULL, periodo TEXT NOT NULL, "
            "Formulario TEXT NOT NULL, Semana TEXT DEFAULT '', Fec_pro TEXT, bcolibrad TEXT DEFAULT '', "
            "nrocheque TEXT DEFAULT '', efectivo TEXT DEFAULT '', cheque TEXT DEFAULT '', "
            "rectifica TEXT DEFAULT '', Fec_Env TEXT, estado INTEGER, cNumero TEXT, "
            "CONSTRAINT PK_CAB PRIMARY KEY (tip_doc_d, doc_id_d, periodo, Formulario))"),
        // Every table that holds rows per declarant keeps Tip_doc_d first, Doc_id_d second and cNumero
        // last: moving a declarant to its 11-digit RUC copies the rows by position and recomputes cNumero.
        QStringLiteral(
            "CREATE TABLE HCAB (TIP_DOC_D INTEGER NOT NULL, DOC_ID_D TEXT NOT NULL, PERIODO TEXT NOT NULL, "
            "FORMULARIO TEXT NOT NULL, CORREL TEXT NOT NULL, NORDEN TEXT, FEC_ENV TEXT, CONTROL TEXT, "
            "ESTADO INTEGER, RECTIFICA TEXT DEFAULT '', cNumero TEXT, "
            "CONSTRAINT PK_HCAB PRIMARY KEY (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, CORREL))"),
        // The document number second and the name fourth: the declaration form reads them by position.
        QStringLiteral("CREATE TABLE CONT (Tip_doc_d INTEGER NOT NULL, Doc_id_d TEXT NOT NULL, Usuario TEXT, "
                       "Nombre TEXT, Apellido_p TEXT DEFAULT '', Apellido_m TEXT DEFAULT '', "
                       "Nombre_1 TEXT DEFAULT '', Tipo_ingreso INTEGER, "
                       "CONSTRAINT PK_CONT PRIMARY KEY (Tip_doc_d, Doc_id_d))"),
        // A user's declarants are picked by upper(Usuario) (user names match whatever their case) and
        // listed by key: the index holds exactly that, so a page reads only its rows, and the server
        // knows from it how many rows a user has (on a plain column's index it guesses a few and sorts
        // the whole table for the first page of a list).
        QStringLiteral("CREATE INDEX IX_CONT_Usuario ON CONT (upper(Usuario), Tip_doc_d, Doc_id_d)"),
        QStringLiteral("CREATE TABLE PARAM (Numero TEXT NOT NULL, Argumento TEXT NOT NULL, Funcion TEXT, "
                       "Correl_param TEXT DEFAULT '')"),
        QStringLiteral("CREATE INDEX IX_PARAM ON PARAM (Numero, Argumento)"),
        QStringLiteral(
            "CREATE TABLE SPOOL (CodRep TEXT NOT NULL, Secuencia TEXT NOT NULL, Archivo TEXT NOT NULL, "
            "Fecha TEXT, Usuario TEXT, Tip_doc_d INTEGER, Doc_id_d TEXT, "
            "CONSTRAINT PK_SPOOL PRIMARY KEY (CodRep, Secuencia), CONSTRAINT UQ_SPOOL UNIQUE (Archivo))"),
        QStringLiteral("CREATE TABLE CLAVES (Usuario TEXT NOT NULL, Tipo TEXT, "
                       "CONSTRAINT PK_CLAVES PRIMARY KEY (Usuario))"),
        QStringLiteral("CREATE TABLE ERROR (CodError TEXT NOT NULL, DescError TEXT, "
                       "CONSTRAINT PK_ERROR PRIMARY KEY (CodError))"),
        QStringLiteral(
            "CREATE TABLE envio_t (formulario TEXT NOT NULL, tabla_o TEXT NOT NULL, tabla_d TEXT, "
            "tabla_ext TEXT, indice INTEGER, obliga INTEGER, c_tip_doc_d INTEGER, c_doc_id_d INTEGER, "
            "c_Formulario INTEGER, c_periodo INTEGER, c_estado INTEGER, c_envio INTEGER, "
            "c_semana INTEGER, "
            "CONSTRAINT PK_envio_t PRIMARY KEY (formulario, tabla_o))"),
        QStringLiteral("CREATE TABLE reportes (CodRep TEXT NOT NULL, Titulo TEXT, Copias INTEGER, "
                       "CONSTRAINT PK_reportes PRIMARY KEY (CodRep))"),
        // DOUBLE PRECISION: an 8-byte number on the server, SQLite's REAL by its name.
        QStringLiteral("CREATE TABLE tmpTributos (Tip_doc_d INTEGER NOT NULL, Doc_id_d TEXT NOT NULL, "
                       "Cod_tributo TEXT NOT NULL, Valor DOUBLE PRECISION, Tasa DOUBLE PRECISION, DescTributo TEXT, cNumero TEXT)"),
        QStringLiteral("CREATE TABLE Afectacion (Tip_doc_d INTEGER NOT NULL, Doc_id_d TEXT NOT NULL, "
                       "Cod_Tributo TEXT NOT NULL, Valor DOUBLE PRECISION, Tasa DOUBLE PRECISION, cNumero TEXT, "
                       "CONSTRAINT PK_Afectacion PRIMARY KEY (Tip_doc_d, Doc_id_d, Cod_Tributo))"),
        QStringLiteral("CREATE TABLE FORM_MIGRADOS (ruc11 TEXT, ruc08 TEXT, estado TEXT)"),
        QStringLiteral(
            "CREATE TABLE CUENTA (tip_doc_d INTEGER NOT NULL, doc_id_d TEXT NOT NULL, periodo TEXT NOT NULL, "
            "Formulario TEXT NOT NULL, Semana TEXT NOT NULL DEFAULT '', Casilla TEXT NOT NULL, "
            "Columna INTEGER NOT NULL, i_valor TEXT, cNumero TEXT, "
            "CONSTRAINT PK_CUENTA PRIMARY KEY (tip_doc_d, doc_id_d, periodo, Formulario, Semana, "
            "Casilla, Columna))"),
        QStringLiteral("CREATE TABLE HCUENTA (tip_doc_d INTEGER NOT NULL, doc_id_d TEXT NOT NULL, "
                       "periodo TEXT NOT NULL, Formulario TEXT NOT NULL, correl TEXT NOT NULL, "
                       "Semana TEXT NOT NULL DEFAULT '', Casilla TEXT NOT NULL, Columna INTEGER NOT NULL, "
                       "i_valor TEXT, cNumero TEXT, "
                       "CONSTRAINT PK_HCUENTA PRIMARY KEY (tip_doc_d, doc_id_d, periodo, Formulario, correl, "
                       "Semana, Casilla, Columna))"),
    };
}

ErrorMotor crearTablasFamilia(BaseDatos& bd) {
    BaseDatos::Transaccion t(bd);
    if (t.error()) return t.error();
    for (const QString& sql : sentenciasTablasFamilia())
        if (ErrorMotor e = bd.ejecutar(sql)) return e;
    return t.confirmar();
}

} // namespace kvt
