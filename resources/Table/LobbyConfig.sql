CREATE TABLE LobbyConfig (ID INTEGER, Kind INTEGER, Open INTEGER, PosterType INTEGER, PosterNumber INTEGER, SlotMachineID INTEGER, NeedDownload INTEGER, DownloadID INTEGER, Language INTEGER, Layout INTEGER);
INSERT INTO LobbyConfig VALUES (1, 1, 1, 1, 1, 1, 0, 0, 9999, 0);
INSERT INTO LobbyConfig VALUES (2, 1, 1, 2, 4, 4, 0, 0, 9999, 1);
INSERT INTO LobbyConfig VALUES (3, 1, 1, 1, 5, 5, 0, 0, 9999, 1);
INSERT INTO LobbyConfig VALUES (4, 1, 1, 1, 16, 16, 1, 16, 9999, 0);
INSERT INTO LobbyConfig VALUES (5, 2, 1, 1, 900, 0, 0, 0, 9999, 0);
INSERT INTO LobbyConfig VALUES (6, 1, 0, 1, 99, 99, 0, 0, 1, 1);
UPDATE LobbyConfig SET PosterType = 2, NeedDownload = 1, DownloadID = 5 WHERE ID = 3;
INSERT INTO LobbyConfig VALUES (7, 1, 0, 1, 99, 99, 0, 0, 9999, 1);
