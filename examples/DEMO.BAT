@ECHO OFF
REM A small batch job written with the Tx programs: it cuts fields out of a
REM ledger, builds a stock report, asks a question and shows the help. Every
REM result goes into DEMO.OUT, whose bytes are the same under DOS and cmd.
REM Run it in the directory of the programs: make demo-dos runs it in DOSBox.
ECHO -- A ledger demo with the Tx programs>DEMO.OUT

ECHO 2026-12-01 INVOICE-0041 paid>LEDGER.TXT
ECHO 2026-12-07 INVOICE-0042 open>>LEDGER.TXT
ECHO 2026-12-22 INVOICE-0043 open>>LEDGER.TXT

ECHO -- The day of the month of every entry, TxWindow 9 2:>>DEMO.OUT
TXWINDOW 9 2 < LEDGER.TXT >> DEMO.OUT
ECHO -- The entries without their dates, TxOmit 1 11:>>DEMO.OUT
TXOMIT 1 11 < LEDGER.TXT >> DEMO.OUT

ECHO Name=Ledger tool>SETTINGS.TXT
ECHO DataDir=C:\LEDGER\DATA>>SETTINGS.TXT
ECHO Mode=Open>>SETTINGS.TXT
ECHO -- The keys and the values of the settings, TxRetain BEFORE and AFTER:>>DEMO.OUT
TXRETAIN BEFORE "=" < SETTINGS.TXT >> DEMO.OUT
TXRETAIN AFTER "=" < SETTINGS.TXT >> DEMO.OUT
ECHO -- The values with forward slashes, TxSwap "$5C" "/":>>DEMO.OUT
TXRETAIN AFTER "=" < SETTINGS.TXT > VALUES.TMP
TXSWAP "$5C" "/" < VALUES.TMP >> DEMO.OUT
ECHO -- The ledger with its invoice numbers shortened, TxSwap:>>DEMO.OUT
TXSWAP "invoice-" "#" /I < LEDGER.TXT >> DEMO.OUT

ECHO -- Is anything still open? TxJudge tested by IF ERRORLEVEL:>>DEMO.OUT
TXRETAIN AFTER " " FROM -1 < LEDGER.TXT > STATUS.TMP
TXJUDGE "=" "open" /I < STATUS.TMP > JUDGE.TMP
IF ERRORLEVEL 3 GOTO JFAILED
IF ERRORLEVEL 2 GOTO JSOME
IF ERRORLEVEL 1 GOTO JNONE
ECHO every entry is open>>DEMO.OUT
GOTO JDONE
:JNONE
ECHO nothing is open>>DEMO.OUT
GOTO JDONE
:JSOME
ECHO some entries are still open>>DEMO.OUT
GOTO JDONE
:JFAILED
ECHO TxJudge failed>>DEMO.OUT
:JDONE

ECHO apples>NAMES.TXT
ECHO pears>>NAMES.TXT
ECHO plums>>NAMES.TXT
ECHO 12.50 EUR>AMOUNTS.TXT
ECHO 3.75 EUR>>AMOUNTS.TXT
ECHO 120.00 EUR>>AMOUNTS.TXT
ECHO -- The names padded to 10 and trimmed again, TxField and TxWipe:>>DEMO.OUT
TXFIELD " " 10 MIDDLE < NAMES.TXT > PADDED.TMP
TXWIPE " " LEFT < PADDED.TMP > LEFT.TMP
TXWIPE " " RIGHT < LEFT.TMP > TRIMMED.TMP
TXPUT 1 "[" < PADDED.TMP > SHOWN.TMP
TXPUT 12 "]" < SHOWN.TMP >> DEMO.OUT
TXPUT 1 "[" < TRIMMED.TMP > SHOWN.TMP
TXPUT 256 "]" < SHOWN.TMP >> DEMO.OUT

ECHO -- The report: a centred title, rulers, dotted names and amounts, TxTile and TxPut:>>DEMO.OUT
ECHO Fruit stock>TITLE.TMP
TXFIELD " " 20 MIDDLE < TITLE.TMP > REPORT.TXT
ECHO ruler>RULER.TMP
TXTILE "=" 20 < RULER.TMP > RULER.TXT
TXFIELD "." 12 LEFT < TRIMMED.TMP > NAMES12.TMP
TXRETAIN BEFORE " " < AMOUNTS.TXT > AMOUNTS.TMP
TXFIELD " " 8 RIGHT < AMOUNTS.TMP > AMOUNTS8.TMP
TYPE RULER.TXT>>REPORT.TXT
TXPUT 13 AMOUNTS8.TMP < NAMES12.TMP >> REPORT.TXT
TYPE RULER.TXT>>REPORT.TXT
TYPE REPORT.TXT>>DEMO.OUT

ECHO -- A question answered from a file, TxAssign, and the batch file using the answer:>>DEMO.OUT
SET CONFIRM=xxx
SET INVOICE=xxxx
ECHO yes>ANSWER1.TMP
ECHO 0042 >ANSWER2.TMP
TXASSIGN "Mark an invoice as paid (yes/no)? " CONFIRM UPPERCASE < ANSWER1.TMP >> DEMO.OUT
IF NOT "%CONFIRM%"=="YES" GOTO NOPAY
TXASSIGN "Invoice number? " INVOICE < ANSWER2.TMP >> DEMO.OUT
ECHO The answers: CONFIRM=%CONFIRM% INVOICE=%INVOICE%>>DEMO.OUT
TXSWAP "%INVOICE% open" "%INVOICE% paid" < LEDGER.TXT >> DEMO.OUT
:NOPAY

ECHO -- How to call TxWindow, TxHelp TxWindow /?:>>DEMO.OUT
TXHELP TxWindow /? >> DEMO.OUT
ECHO -- A wrong call, TxOmit 11, shows the syntax and hands over to TxHelp:>>DEMO.OUT
TXOMIT 11 < LEDGER.TXT >> DEMO.OUT
IF ERRORLEVEL 9 ECHO TxOmit ended with exit code 9, the code of a wrong command line>>DEMO.OUT
ECHO -- The end>>DEMO.OUT

DEL *.TMP
SET CONFIRM=
SET INVOICE=
