-- Two machines' pay rows side by side, the second machine's wild row repeating an id of the first.
CREATE TABLE Reel (ID INTEGER, RowCount INTEGER);
INSERT INTO Reel VALUES (1, 3);
INSERT INTO Reel VALUES (2, 3);
CREATE TABLE GameSymbol (ID INTEGER, SymbolID INTEGER, Pay5 INTEGER);
INSERT INTO GameSymbol VALUES (509, 509, 450);
INSERT INTO GameSymbol VALUES (510, 510, 500);
INSERT INTO GameSymbol VALUES (510, 511, 500);
