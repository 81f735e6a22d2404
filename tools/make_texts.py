#!/usr/bin/env python3
"""Writes the texts our tables and our code name into
Resources/Config/stringdb.csv: English, German and Russian from the rows
below, the other languages from tools/texts/<language>.txt.

The table is shared: rows this script does not own are kept as they stand,
in their order; its own rows are replaced or added after them. Keys are
written in lower case (lookups lower-case the key, so a capital would never
be found), each key once, and the table ends with its last row: a line feed
after it would leave an empty row. Run from anywhere, also after merging
other rows into the table, to bring it back to this form:

    python3 tools/make_texts.py
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "Config", "stringdb.csv")
LANGUAGES = ["en", "de", "pl", "ko", "fr", "zh_hans", "zh_hant", "ru", "es", "it"]
HEADER = "key|" + "|".join("%s|%s_alt" % (l, l) for l in LANGUAGES)

# --- the pieces: name (key of puzzle_def.csv column 4) and information text
# (column 35), by the name's last part ---
PIECES = {
    "clover": (("Clover", "Klee", "Клевер"),
               ("Chain three or more to grow a haycock.", "Verbinde drei oder mehr zu einem Heuhaufen.",
                "Соедините три или больше, чтобы вырос стожок.")),
    "haycock": (("Haycock", "Heuhaufen", "Стожок"),
                ("Chain three or more to build a haystack.", "Verbinde drei oder mehr zu einem Heuschober.",
                 "Соедините три или больше, чтобы сложить стог.")),
    "haystack": (("Haystack", "Heuschober", "Стог"),
                 ("The finest hay of the farm, worth plenty of gold.", "Das beste Heu des Hofes, viel Gold wert.",
                  "Лучшее сено фермы, стоит немало золота.")),
    "barley": (("Barley", "Gerste", "Ячмень"),
               ("Chain four to bind a sheaf; the granary stores it as barley.",
                "Verbinde vier zu einer Garbe; der Speicher lagert sie als Gerste.",
                "Соедините четыре, чтобы связать сноп; амбар хранит его как ячмень.")),
    "sheaf": (("Sheaf", "Garbe", "Сноп"),
              ("A bound sheaf of grain, worth gold at the market.", "Eine gebundene Garbe, auf dem Markt Gold wert.",
               "Связанный сноп зерна, на рынке стоит золото.")),
    "puddle": (("Puddle", "Pfütze", "Лужа"),
               ("Wolves keep away from puddles.", "Wölfe meiden Pfützen.", "Волки обходят лужи стороной.")),
    "ewe": (("Ewe", "Schaf", "Овца"),
            ("Gives wool for the village. Wolves hunt her.", "Gibt Wolle für das Dorf. Wölfe jagen sie.",
             "Даёт шерсть для деревни. На неё охотятся волки.")),
    "turnip": (("Turnip", "Rübe", "Репа"),
               ("A crop for the village's stores. Rats love it.", "Eine Feldfrucht für die Vorräte. Ratten lieben sie.",
                "Урожай для запасов деревни. Крысы её обожают.")),
    "spelt": (("Spelt", "Dinkel", "Полба"),
              ("An old grain found by research; chain four for a sheaf.",
               "Ein altes Korn aus der Forschung; verbinde vier zu einer Garbe.",
               "Старинное зерно из исследований; соедините четыре в сноп.")),
    "nanny_goat": (("Nanny Goat", "Ziege", "Коза"),
                   ("A hardy goat that gives wool too.", "Eine zähe Ziege, die auch Wolle gibt.",
                    "Выносливая коза, тоже даёт шерсть.")),
    "rubble": (("Rubble", "Geröll", "Щебень"),
               ("Loose stone of the mine. Clear it to dig deeper.", "Loses Gestein der Mine. Räume es, um tiefer zu graben.",
                "Рыхлый камень шахты. Расчистите его, чтобы копать глубже.")),
    "marigold": (("Marigold", "Ringelblume", "Календула"),
                 ("Its scent draws rats and wolves alike.", "Ihr Duft lockt Ratten und Wölfe an.",
                  "Её запах привлекает и крыс, и волков.")),
    "coal": (("Coal", "Kohle", "Уголь"),
             ("Chain four to find copper ore.", "Verbinde vier, um Kupfererz zu finden.",
              "Соедините четыре, чтобы найти медную руду.")),
    "copper_ore": (("Copper Ore", "Kupfererz", "Медная руда"),
                   ("Chain four to find silver ore.", "Verbinde vier, um Silbererz zu finden.",
                    "Соедините четыре, чтобы найти серебряную руду.")),
    "silver_ore": (("Silver Ore", "Silbererz", "Серебряная руда"),
                   ("Chain four to find gold ore.", "Verbinde vier, um Golderz zu finden.",
                    "Соедините четыре, чтобы найти золотую руду.")),
    "gold_ore": (("Gold Ore", "Golderz", "Золотая руда"),
                 ("The richest ore of the mine.", "Das reichste Erz der Mine.", "Самая богатая руда шахты.")),
    "iron_ore": (("Iron Ore", "Eisenerz", "Железная руда"),
                 ("Sturdy ore for the smiths.", "Festes Erz für die Schmiede.", "Крепкая руда для кузнецов.")),
    "amethyst": (("Amethyst", "Amethyst", "Аметист"),
                 ("A rare violet gem, found deep in the rock.", "Ein seltener violetter Edelstein tief im Fels.",
                  "Редкий фиолетовый камень из глубины скалы.")),
    "moonstone": (("Moonstone", "Mondstein", "Лунный камень"),
                  ("A pale gem that glows in the dark.", "Ein blasser Stein, der im Dunkeln leuchtet.",
                   "Бледный камень, светящийся в темноте.")),
    "gold_nugget": (("Gold Nugget", "Goldnugget", "Золотой самородок"),
                    ("Pure gold straight into your purse.", "Reines Gold direkt in deinen Beutel.",
                     "Чистое золото прямо в ваш кошель.")),
    "rune_shard": (("Rune Shard", "Runensplitter", "Осколок руны"),
                   ("A splinter of old magic that gives runes.", "Ein Splitter alter Magie, der Runen gibt.",
                    "Осколок древней магии, дающий руны.")),
    "shallows": (("Shallows", "Untiefe", "Отмель"),
                 ("Chain three or more to grow a kelp bed.", "Verbinde drei oder mehr zu einem Tangfeld.",
                  "Соедините три или больше, чтобы выросли водоросли.")),
    "kelp_bed": (("Kelp Bed", "Tangfeld", "Заросли водорослей"),
                 ("Gives kelp; chain three for a pearl bank.", "Gibt Tang; verbinde drei zu einer Perlenbank.",
                  "Даёт водоросли; соедините три, чтобы найти жемчужную отмель.")),
    "pearl_bank": (("Pearl Bank", "Perlenbank", "Жемчужная отмель"),
                   ("Pearls worth a small fortune.", "Perlen, die ein kleines Vermögen wert sind.",
                    "Жемчуг стоимостью в небольшое состояние.")),
    "bramble_patch": (("Bramble Patch", "Brombeergestrüpp", "Ежевичник"),
                      ("A weed that chokes the field. Clear it beside a chain.",
                       "Ein Unkraut, das das Feld erstickt. Räume es neben einer Kette.",
                       "Сорняк, душащий поле. Уберите его цепочкой рядом.")),
    "ivy_patch": (("Ivy Patch", "Efeufleck", "Заросли плюща"),
                  ("Ivy creeping over the field. Clear it beside a chain.",
                   "Efeu, der über das Feld kriecht. Räume ihn neben einer Kette.",
                   "Плющ, ползущий по полю. Уберите его цепочкой рядом.")),
    "swell": (("Swell", "Dünung", "Зыбь"),
              ("Chain three or more to raise a breaker.", "Verbinde drei oder mehr zu einem Brecher.",
               "Соедините три или больше, чтобы поднять бурун.")),
    "breaker": (("Breaker", "Brecher", "Бурун"),
                ("Chain three or more to roll a great wave.", "Verbinde drei oder mehr zu einer großen Welle.",
                 "Соедините три или больше, чтобы поднять большую волну.")),
    "roller": (("Roller", "Roller", "Вал"),
               ("A great wave that carries your ship far.", "Eine große Welle, die dein Schiff weit trägt.",
                "Большая волна, что несёт ваш корабль далеко.")),
    "sea_coin": (("Sea Coin", "Meeresmünze", "Морская монета"),
                 ("Old coins washed up by the tide.", "Alte Münzen, von der Flut angespült.",
                  "Старые монеты, выброшенные приливом.")),
    "wolf": (("Wolf", "Wolf", "Волк"),
             ("Hunts your livestock. Chain the animals away or trap him.",
              "Jagt dein Vieh. Bring die Tiere in Sicherheit oder fange ihn ein.",
              "Охотится на скот. Уводите животных или окружите его.")),
    "rat": (("Rat", "Ratte", "Крыса"),
            ("Eats your crops. Surround it to chase it off.", "Frisst deine Ernte. Kreise sie ein, um sie zu vertreiben.",
             "Поедает урожай. Окружите её, чтобы прогнать.")),
    "gas": (("Firedamp", "Grubengas", "Рудничный газ"),
            ("Spreads through the tunnels. Light it up before it grows.",
             "Breitet sich in den Stollen aus. Zünde es an, bevor es wächst.",
             "Расползается по штольням. Подожгите его, пока не разросся.")),
    "bedrock": (("Bedrock", "Grundgestein", "Скальная порода"),
                ("Hard rock that no chain moves.", "Harter Fels, den keine Kette bewegt.",
                 "Твёрдая порода, которую не сдвинет ни одна цепочка.")),
    "ship": (("Your Ship", "Dein Schiff", "Ваш корабль"),
             ("Drag from the ship to sail across the sea.", "Ziehe vom Schiff aus, um über das Meer zu segeln.",
              "Ведите от корабля, чтобы плыть по морю.")),
    "leaper_frog": (("Leaper Frog", "Springfrosch", "Прыгучая лягушка"),
                    ("Jumps about the field now and then.", "Springt ab und zu über das Feld.",
                     "Время от времени прыгает по полю.")),
    "mole": (("Mole", "Maulwurf", "Крот"),
             ("Digs through the mine and spoils the ore.", "Gräbt sich durch die Mine und verdirbt das Erz.",
              "Роет ходы в шахте и портит руду.")),
    "field_map": (("Field Map", "Feldkarte", "Карта поля"),
                  ("Lead it to the chest it shows to open it.", "Führe sie zur gezeigten Truhe, um diese zu öffnen.",
                   "Доведите её до сундука, чтобы открыть его.")),
    "cave_map": (("Cave Map", "Höhlenkarte", "Карта пещеры"),
                 ("Lead it to the chest it shows to open it.", "Führe sie zur gezeigten Truhe, um diese zu öffnen.",
                  "Доведите её до сундука, чтобы открыть его.")),
    "sea_map": (("Sea Map", "Seekarte", "Морская карта"),
                ("Lead it to the chest it shows to open it.", "Führe sie zur gezeigten Truhe, um diese zu öffnen.",
                 "Доведите её до сундука, чтобы открыть его.")),
    "field_chest": (("Field Chest", "Feldtruhe", "Полевой сундук"),
                    ("Opens with its map and holds a treasure.", "Öffnet sich mit ihrer Karte und birgt einen Schatz.",
                     "Открывается своей картой и хранит сокровище.")),
    "old_map": (("Old Map", "Alte Karte", "Старая карта"),
                ("Drawn long ago in the first village: lead it to its chest.",
                 "Vor langer Zeit im ersten Dorf gezeichnet: Führe sie zu ihrer Truhe.",
                 "Нарисована давно в первой деревне: доведите её до сундука.")),
    "old_chest": (("Old Chest", "Alte Truhe", "Старый сундук"),
                  ("The first village's forgotten chest; its old map opens it.",
                   "Die vergessene Truhe des ersten Dorfes; ihre alte Karte öffnet sie.",
                   "Забытый сундук первой деревни; его открывает старая карта.")),
    "grass": (("Grass", "Gras", "Трава"),
              ("Sweet grass for the flocks; the second village needs it.",
               "Süßes Gras für die Herden; das zweite Dorf braucht es.",
               "Сладкая трава для стад; она нужна второй деревне.")),
    "cave_chest": (("Cave Chest", "Höhlentruhe", "Пещерный сундук"),
                   ("Opens with its map and holds a treasure.", "Öffnet sich mit ihrer Karte und birgt einen Schatz.",
                    "Открывается своей картой и хранит сокровище.")),
    "sea_chest": (("Sea Chest", "Seetruhe", "Морской сундук"),
                  ("Opens with its map and holds a treasure.", "Öffnet sich mit ihrer Karte und birgt einen Schatz.",
                   "Открывается своей картой и хранит сокровище.")),
    "sea_rune": (("Sea Rune", "Meeresrune", "Морская руна"),
                 ("A rune the waves brought; it gives runes.", "Eine Rune aus den Wellen; sie gibt Runen.",
                  "Руна, принесённая волнами; даёт руны.")),
    "gift_basket": (("Gift Basket", "Geschenkkorb", "Корзина с подарком"),
                    ("Something new waits inside.", "Darin wartet etwas Neues.", "Внутри ждёт что-то новое.")),
    "creeping_thistle": (("Creeping Thistle", "Ackerdistel", "Бодяк"),
                         ("Spreads each turn unless cleared.", "Breitet sich jede Runde aus, wenn du sie nicht räumst.",
                          "Разрастается каждый ход, если его не убрать.")),
    "whirl": (("Whirlpool", "Strudel", "Водоворот"),
              ("Pulls the ship off its course.", "Reißt das Schiff vom Kurs.", "Сбивает корабль с курса.")),
    "bramble_grower": (("Bramble Root", "Brombeerwurzel", "Корень ежевики"),
                       ("Sprouts new brambles around it.", "Treibt neue Brombeeren um sich herum.",
                        "Пускает вокруг себя новую ежевику.")),
    "ivy_grower": (("Ivy Root", "Efeuwurzel", "Корень плюща"),
                   ("Sprouts new ivy around it.", "Treibt neuen Efeu um sich herum.",
                    "Пускает вокруг себя новый плющ.")),
    "pirate_sloop": (("Pirate Sloop", "Piratenschaluppe", "Пиратский шлюп"),
                     ("Sink it with chains of waves beside it.", "Versenke sie mit Wellenketten daneben.",
                      "Потопите его цепочками волн рядом.")),
    "pirate_brig": (("Pirate Brig", "Piratenbrigg", "Пиратский бриг"),
                    ("Takes two hits to sink.", "Sinkt erst nach zwei Treffern.", "Тонет после двух ударов.")),
    "pirate_admiral": (("Pirate Admiral", "Piratenadmiral", "Пиратский адмирал"),
                       ("The terror of the seas. Takes many hits.", "Der Schrecken der Meere. Hält viele Treffer aus.",
                        "Гроза морей. Выдерживает много ударов.")),
    "rune_stone_ash": (("Ash Rune Stone", "Eschenrunenstein", "Рунный камень ясеня"),
                       ("Changes into other stones as you dig.", "Verwandelt sich beim Graben in andere Steine.",
                        "Превращается в другие камни, пока вы копаете.")),
    "rune_stone_oak": (("Oak Rune Stone", "Eichenrunenstein", "Рунный камень дуба"),
                       ("Changes into other stones as you dig.", "Verwandelt sich beim Graben in andere Steine.",
                        "Превращается в другие камни, пока вы копаете.")),
    "rune_stone_elm": (("Elm Rune Stone", "Ulmenrunenstein", "Рунный камень вяза"),
                       ("Changes into other stones as you dig.", "Verwandelt sich beim Graben in andere Steine.",
                        "Превращается в другие камни, пока вы копаете.")),
    "hay_bale": (("Hay Bale", "Heuballen", "Тюк сена"),
                 ("Lies in the field and never moves.", "Liegt auf dem Feld und bewegt sich nie.",
                  "Лежит на поле и никогда не двигается.")),
    "lava": (("Lava", "Lava", "Лава"),
             ("Creeps through the mine and burns what it touches.", "Kriecht durch die Mine und verbrennt, was sie berührt.",
              "Ползёт по шахте и сжигает всё, чего коснётся.")),
    "moss": (("Moss", "Moos", "Мох"),
             ("Covers the pieces beneath it. Chain over it to clear it.",
              "Bedeckt die Teile darunter. Führe eine Kette darüber, um es zu entfernen.",
              "Покрывает фишки под собой. Проведите по нему цепочку, чтобы очистить.")),
    "scarecrow_joker": (("Scarecrow", "Vogelscheuche", "Пугало"),
                        ("Joins any chain and becomes what the last chain made.",
                         "Passt in jede Kette und wird zu dem, was die letzte Kette ergab.",
                         "Подходит к любой цепочке и становится тем, что дала последняя.")),
}

# The board's information panel says under a piece's text whether chains
# collect it ("<name key>_collect") or not ("<name key>_cantcollect"): which
# one depends on the village's rules, so every piece has both.
COLLECT = ("Join them in a chain to collect them.", "Verbinde sie zu einer Kette, um sie zu sammeln.",
           "Соедините их в цепочку, чтобы собрать.")
CANT_COLLECT = ("Chains do not collect it.", "Ketten sammeln es nicht ein.", "Цепочкой это не собрать.")

TEXTS = {}
for name, (title, info) in PIECES.items():
    TEXTS["puzzle_" + name] = title
    TEXTS["info_" + name] = info
    # The book's and the side panel's description of the piece (its name key + "_desc").
    TEXTS["puzzle_" + name + "_desc"] = info
    TEXTS["puzzle_" + name + "_collect"] = COLLECT
    TEXTS["puzzle_" + name + "_cantcollect"] = CANT_COLLECT


def puzzle_ids():
    """The pieces' ids by their name key, from the puzzle table."""
    ids = {}
    with open(os.path.join(os.path.dirname(ROOT), "puzzle_def.csv"), encoding="utf-8") as f:
        for line in f.read().splitlines()[1:]:
            cells = line.split(",")
            if len(cells) > 4 and cells[0].isdigit():
                ids.setdefault(cells[4], int(cells[0]))
    return ids


def puzzle_groups():
    """The group of each piece by its name key, from the puzzle table."""
    groups = {}
    with open(os.path.join(os.path.dirname(ROOT), "puzzle_def.csv"), encoding="utf-8") as f:
        for line in f.read().splitlines()[1:]:
            cells = line.split(",")
            if len(cells) > 4 and cells[0].isdigit() and cells[2].lstrip("-").isdigit():
                groups.setdefault(cells[4], int(cells[2]))
    return groups


# A friend's piece, touched in their puzzlepedia, says what it is ("pd_" + its id).
for name_key, puzzle_id in puzzle_ids().items():
    if name_key.startswith("puzzle_") and name_key[len("puzzle_"):] in PIECES:
        TEXTS["pd_%d" % puzzle_id] = PIECES[name_key[len("puzzle_"):]][1]

# --- entities (key + "_name" and "_desc"), castle parts ---
ENTITIES = {
    "town_hall": (("Town Hall", "Rathaus", "Ратуша"),
                  ("The heart of the village; it opens new buildings.", "Das Herz des Dorfes; es schaltet neue Gebäude frei.",
                   "Сердце деревни; открывает новые здания.")),
    "signpost": (("Signpost", "Wegweiser", "Указатель"),
                 ("Shows the village's name to every traveller.", "Zeigt jedem Reisenden den Namen des Dorfes.",
                  "Показывает путникам имя деревни.")),
    "carved_signpost": (("Carved Signpost", "Geschnitzter Wegweiser", "Резной указатель"),
                        ("A proud sign for a village with a name; tap it to name the village.",
                         "Ein stolzes Schild für ein Dorf mit Namen; tippe darauf, um das Dorf zu benennen.",
                         "Гордая вывеска для деревни с именем; нажмите, чтобы назвать деревню.")),
    "notice_board": (("Notice Board", "Anschlagtafel", "Доска объявлений"),
                     ("Now and then a travelling herald posts a short show here, with a reward for watching.",
                      "Ab und zu zeigt hier ein reisender Herold eine kurze Vorstellung, mit Lohn fürs Zuschauen.",
                      "Время от времени странствующий глашатай показывает здесь короткое представление с наградой.")),
    "fields": (("Fields", "Felder", "Поля"),
               ("The village's fields: tap them to go farming.", "Die Felder des Dorfes: tippe sie an, um zu ernten.",
                "Поля деревни: нажми, чтобы отправиться на ферму.")),
    "mine_entrance": (("Mine Entrance", "Mineneingang", "Вход в шахту"),
                      ("The way down into the mine.", "Der Weg hinab in die Mine.", "Путь вниз, в шахту.")),
    "harbour": (("Harbour", "Hafen", "Гавань"),
                ("Where the ship sets sail.", "Hier sticht das Schiff in See.", "Отсюда корабль выходит в море.")),
    "settlement": (("Settlement", "Siedlung", "Поселение"),
                   ("Where the kingdom's friends meet: compare your kingdoms, send presents and play royal quests "
                    "together.",
                    "Hier treffen sich die Freunde des Königreichs: vergleicht eure Königreiche, schickt Geschenke "
                    "und spielt gemeinsam königliche Aufträge.",
                    "Здесь встречаются друзья королевства: сравнивайте королевства, дарите подарки и выполняйте "
                    "королевские задания вместе.")),
    "portal": (("Portal", "Portal", "Портал"),
               ("A gate to faraway lands: workers and tool bundles come through it.",
                "Ein Tor in ferne Länder: Arbeiter und Werkzeugbündel kommen hindurch.",
                "Врата в далёкие земли: через них приходят работники и наборы инструментов.")),
    "granary": (("Granary", "Kornspeicher", "Амбар"),
                ("Stores the grain of the fields.", "Lagert das Korn der Felder.", "Хранит зерно с полей.")),
    "ship": (("Ship", "Schiff", "Корабль"),
             ("The village's ship, moored at the jetty.", "Das Schiff des Dorfes, am Steg vertäut.",
              "Корабль деревни, пришвартованный у причала.")),
    "camp": (("Camp", "Lager", "Лагерь"),
             ("A first shelter for the villagers.", "Ein erster Unterschlupf für die Dorfbewohner.",
              "Первое укрытие для жителей деревни.")),
    "great_granary": (("Great Granary", "Großer Kornspeicher", "Большой амбар"),
                      ("A granary grown to hold a whole harvest.", "Ein Kornspeicher, groß genug für eine ganze Ernte.",
                       "Амбар, вмещающий целый урожай.")),
    "bell_tower": (("Bell Tower", "Glockenturm", "Колокольня"),
                   ("Its bells ring the village's work done: the caravan may take you on.",
                    "Seine Glocken läuten das Werk des Dorfes fertig: die Karawane darf dich weiterbringen.",
                    "Её колокола возвещают, что работа в деревне окончена: караван может отвезти тебя дальше.")),
    "builder": (("Builder", "Baumeister", "Строитель"),
                ("Raises every building of the village.", "Errichtet jedes Gebäude des Dorfes.",
                 "Возводит все постройки деревни.")),
    "sheepfold": (("Sheepfold", "Schafstall", "Овчарня"),
                  ("Keeps the flock and its wool.", "Beherbergt die Herde und ihre Wolle.", "Укрывает стадо и его шерсть.")),
    "guild_hall": (("Guild Hall", "Gildenhaus", "Гильдейский дом"),
                   ("The guilds open the shop and let you share your village.",
                    "Die Gilden öffnen den Laden und lassen dich dein Dorf teilen.",
                    "Гильдии открывают магазин и позволяют делиться деревней.")),
    "mill": (("Mill", "Mühle", "Мельница"),
             ("Grinds the village's grain; only an experienced farmer may raise one.",
              "Mahlt das Korn des Dorfes; nur ein erfahrener Bauer darf sie errichten.",
              "Мелет зерно деревни; построить её может лишь опытный фермер.")),
    "footbridge": (("Footbridge", "Steg", "Мостик"),
                   ("Leads across to a part of the village still closed.",
                    "Führt hinüber zu einem Teil des Dorfes, der noch verschlossen ist.",
                    "Ведёт к части деревни, которая ещё закрыта.")),
    "well": (("Well", "Brunnen", "Колодец"),
             ("Fresh water makes the village grow.", "Frisches Wasser lässt das Dorf wachsen.",
              "Свежая вода помогает деревне расти.")),
    "mine_lift": (("Mine Lift", "Förderkorb", "Шахтный подъёмник"),
                  ("Brings more ore up from the mine.", "Holt mehr Erz aus der Mine herauf.",
                   "Поднимает из шахты больше руды.")),
    "portal_worker": (("Portal Keeper", "Portalwächter", "Хранитель портала"),
                      ("Watches over the portal and its boosters.", "Wacht über das Portal und seine Verstärker.",
                       "Следит за порталом и его усилителями.")),
    "herald": (("Herald", "Herold", "Глашатай"),
               ("Brings news from the crown.", "Bringt Neuigkeiten von der Krone.", "Приносит вести от короны.")),
    "bosun": (("Bosun", "Bootsmann", "Боцман"),
              ("Knows every wave of the sea.", "Kennt jede Welle des Meeres.", "Знает каждую волну моря.")),
    "farmhand": (("Farmhand", "Knecht", "Батрак"),
                 ("Works the fields from dawn to dusk.", "Bestellt die Felder von früh bis spät.",
                  "Трудится в поле от зари до зари.")),
    "take_back": (("Take Back", "Zurücknehmen", "Отмена хода"),
                  ("Undoes your last move.", "Nimmt deinen letzten Zug zurück.", "Отменяет ваш последний ход.")),
    "scythe": (("Scythe", "Sense", "Коса"),
               ("Mows down a whole row of the field.", "Mäht eine ganze Reihe des Feldes.", "Скашивает целый ряд поля.")),
    "pitchfork": (("Pitchfork", "Heugabel", "Вилы"),
                  ("Swaps two pieces of different kinds.", "Tauscht zwei Teile verschiedener Art.",
                   "Меняет местами две фишки разного вида.")),
    "rake": (("Rake", "Rechen", "Грабли"),
             ("Gathers the clovers in a 3x3 block.", "Sammelt den Klee in einem 3x3-Feld.", "Собирает клевер в квадрате 3x3.")),
    "sickle": (("Sickle", "Sichel", "Серп"),
               ("Gathers the pieces of a small triangle.", "Sammelt die Teile eines kleinen Dreiecks.",
                "Собирает фишки в маленьком треугольнике.")),
    "basket": (("Basket", "Korb", "Корзина"),
               ("Gathers every piece of one kind.", "Sammelt alle Teile einer Art.", "Собирает все фишки одного вида.")),
    "ship_cannon": (("Ship's Cannon", "Schiffskanone", "Корабельная пушка"),
                    ("Fires at the pirates: sinks every sloop and brig.",
                     "Feuert auf die Piraten: versenkt jede Schaluppe und jede Brigg.",
                     "Стреляет по пиратам: топит все шлюпы и бриги.")),
    "lodestone": (("Lodestone", "Magnetstein", "Магнитный камень"),
                  ("Draws a copper ore as the next piece to fall in.",
                   "Zieht ein Kupfererz als nächstes Teil herbei.",
                   "Притягивает медную руду следующей фишкой.")),
    "charcoal_kiln": (("Charcoal Kiln", "Kohlenmeiler", "Углежогная печь"),
                      ("Burns the rubble on the board into coal.", "Brennt den Schutt auf dem Feld zu Kohle.",
                       "Пережигает весь щебень на поле в уголь.")),
    "hourglass": (("Hourglass", "Sanduhr", "Песочные часы"),
                  ("Turns back two moves and two of the isles' moves.",
                   "Dreht zwei Züge und zwei Züge der Inseln zurück.",
                   "Возвращает два хода и два хода островов.")),
    "spyglass": (("Spyglass", "Fernrohr", "Подзорная труба"),
                 ("Reads the sea map: its chest surfaces on the waves.",
                  "Liest die Seekarte: Ihre Truhe taucht aus den Wellen auf.",
                  "Читает морскую карту: её сундук всплывает на волнах.")),
    "grappling_hook": (("Grappling Hook", "Enterhaken", "Абордажный крюк"),
                       ("Hauls up the chest on the waves and opens it at once.",
                        "Holt die Truhe aus den Wellen und öffnet sie sofort.",
                        "Вытаскивает сундук из волн и сразу открывает его.")),
    "lantern": (("Lantern", "Laterne", "Фонарь"),
                ("Lights up the field's hidden treasure: a map and its chest appear.",
                 "Bringt den Schatz des Feldes ans Licht: Eine Karte und ihre Truhe erscheinen.",
                 "Освещает спрятанный в поле клад: появляются карта и её сундук.")),
    "museum": (("Museum", "Museum", "Музей"),
               ("Opens the book's museum: the collections whose pieces the boards' chests hold.",
                "Öffnet das Museum im Buch: die Sammlungen, deren Stücke in den Truhen der Felder liegen.",
                "Открывает музей в книге: коллекции, чьи предметы лежат в сундуках на полях.")),
    "mine_hall": (("Mine Hall", "Zechenhaus", "Шахтёрский дом"),
                  ("The miners' hall: with it the village may go down into its mine.",
                   "Das Haus der Bergleute: Mit ihm darf das Dorf in seine Mine hinab.",
                   "Дом шахтёров: с ним деревня может спуститься в свою шахту.")),
    "sea_hall": (("Harbour Master's Hut", "Hafenmeisterei", "Дом начальника порта"),
                 ("The harbour master loads the ship and sends it out to sea.",
                  "Der Hafenmeister belädt das Schiff und schickt es aufs Meer.",
                  "Начальник порта грузит корабль и отправляет его в море.")),
    "former_portal": (("Sleeping Portal", "Schlafendes Portal", "Спящий портал"),
                      ("The portal you left behind here; it wakes only in the village you live in now.",
                       "Das Portal, das du hier zurückgelassen hast; es erwacht nur in dem Dorf, in dem du jetzt lebst.",
                       "Портал, оставленный здесь; он пробуждается только в деревне, где вы живёте сейчас.")),
    "surf_shack": (("Surf Shack", "Surferhütte", "Хижина сёрфера"),
                   ("Tap it and its surfer rides the stream while the whole village dances.",
                    "Tippe darauf, und ihr Surfer reitet den Bach hinab, während das ganze Dorf tanzt.",
                    "Нажмите, и сёрфер промчится по ручью, пока вся деревня танцует.")),
    "trade_port": (("Trade Port", "Handelshafen", "Торговый порт"),
                   ("Ships from far away trade your goods for gold, runes and tools.",
                    "Schiffe aus der Ferne tauschen deine Waren gegen Gold, Runen und Werkzeuge.",
                    "Корабли издалека меняют ваши товары на золото, руны и инструменты.")),
    "castle_keep": (("Keep", "Bergfried", "Донжон"),
                    ("The first stone of your castle; it raises the land's bonus.",
                     "Der erste Stein deiner Burg; er erhöht den Bonus des Landes.",
                     "Первый камень вашего замка; повышает бонус земли.")),
    "castle_tower": (("Tower", "Turm", "Башня"),
                     ("Watches over the villages and speeds their work.", "Wacht über die Dörfer und beschleunigt ihre Arbeit.",
                      "Охраняет деревни и ускоряет их работу.")),
    "castle_gatehouse": (("Gatehouse", "Torhaus", "Надвратная башня"),
                         ("Opens the castle to the roads; it wants barley and wool from the first village.",
                          "Öffnet die Burg zu den Straßen; es braucht Gerste und Wolle aus dem ersten Dorf.",
                          "Открывает замок дорогам; ей нужны ячмень и шерсть из первой деревни.")),
    # The travelling herald of the notice board: the rewarded ad's speaker (worker 2261).
    "travelling_herald": (("Travelling Herald", "Reisender Herold", "Странствующий глашатай"),
                          ("Puts on a short show at the notice board now and then.",
                           "Zeigt ab und zu eine kurze Vorstellung an der Anschlagtafel.",
                           "Время от времени даёт короткое представление у доски объявлений.")),
    "lighthouse": (("Lighthouse", "Leuchtturm", "Маяк"),
                   ("Its lamp watches over the island's sea and guides the ships home.",
                    "Seine Lampe wacht über das Meer der Insel und führt die Schiffe heim.",
                    "Его огонь следит за морем острова и ведёт корабли домой.")),
    "castle_bastion": (("Bastion", "Bastion", "Бастион"),
                       ("Guards the road to new lands.", "Schützt den Weg zu neuen Ländern.",
                        "Охраняет дорогу к новым землям.")),
}
for key, (name, desc) in ENTITIES.items():
    TEXTS[key + "_name"] = name
    TEXTS[key + "_desc"] = desc

TEXTS.update({
    # the board's tool cells
    "use_tool": ("Use", "Benutzen", "Применить"),
})

TEXTS.update({
    # challenges and royal quests
    # A count of one year on the farm: a board left (or a year ended) starts it again.
    "ch_collect_clover": ("Collect clovers in one year:", "Sammle Klee in einem Jahr:", "Соберите клевер за один год:"),
    "ch_build_granary": ("Build a granary:", "Baue einen Kornspeicher:", "Постройте амбар:"),
    "ch_gather_barley": ("Gather barley:", "Sammle Gerste:", "Соберите ячмень:"),
    "ch_unlock_spelt": ("Discover spelt.", "Entdecke Dinkel.", "Откройте полбу."),
    "ch_enter_mine": ("Go down into the mine:", "Steig in die Mine hinab:", "Спуститесь в шахту:"),
    "ch_collect_copper": ("Dig up copper ore.", "Grabe Kupfererz aus.", "Добудьте медную руду."),
    "ch_sink_pirates": ("Sink pirate ships:", "Versenke Piratenschiffe:", "Потопите пиратские корабли:"),
    "ch_caravan_harvest": ("Bring in clovers for the caravan.", "Bring Klee für die Karawane ein.",
                           "Соберите клевер для каравана."),
    "ch_caravan_coal": ("Load coal onto the caravan:", "Lade Kohle auf die Karawane:",
                        "Погрузите уголь в караван:"),
    "ch_caravan_shallows": ("Chart the shallows for the caravan:", "Vermiss die Untiefen für die Karawane:",
                            "Нанесите отмели на карту для каравана:"),
    "ch_clover_rush": ("Chain many clovers in one move:", "Verbinde viel Klee in einem Zug:",
                       "Соедините много клевера за один ход:"),
    "ch_any_pieces": ("Collect pieces of any kind:", "Sammle Teile jeder Art:", "Соберите фишки любого вида:"),
    "ch_hay_bales": ("Clear the hay bales under the crops:", "Räume die Heuballen unter der Saat:",
                     "Уберите тюки сена из-под посевов:"),
    "ch_harvest_one_move": ("Harvest plenty in a single move:", "Ernte viel in einem einzigen Zug:",
                            "Соберите большой урожай за один ход:"),
    "ch_harvest_total": ("Harvest goods for the village:", "Ernte Waren für das Dorf:",
                         "Соберите товары для деревни:"),
    "ch_sell_goods": ("Sell goods at the market:", "Verkaufe Waren auf dem Markt:", "Продайте товары на рынке:"),
    "ch_use_tools": ("Use tools on the boards:", "Benutze Werkzeuge auf den Feldern:",
                     "Используйте инструменты на полях:"),
    "ch_calm_year": ("Get through a year without losses.", "Überstehe ein Jahr ohne Verluste.",
                     "Проживите год без потерь."),
    "ch_quiet_year": ("Keep a whole year quiet.", "Halte ein ganzes Jahr ruhig.", "Проведите целый год спокойно."),
    "ch_buy_tools": ("Buy tools:", "Kaufe Werkzeuge:", "Купите инструменты:"),
    "ch_hire_farmhand": ("Hire a farmhand:", "Stelle einen Knecht ein:", "Наймите батрака:"),
    "ch_paint_building": ("Paint a building:", "Streiche ein Gebäude:", "Покрасьте здание:"),
    "ch_reach_level": ("Reach the next level:", "Erreiche die nächste Stufe:", "Достигните следующего уровня:"),
    "ch_gain_influence": ("Gain influence in the kingdom:", "Gewinne Einfluss im Königreich:",
                          "Наберите влияние в королевстве:"),
    "ch_trade_goods": ("Trade goods away:", "Handle Waren fort:", "Обменяйте товары:"),
    "ch_first_pirates": ("Drive off the pirates:", "Vertreibe die Piraten:", "Прогоните пиратов:"),
    "ch_endless_clover": ("Grow a sea of clover:", "Lass ein Meer aus Klee wachsen:", "Вырастите море клевера:"),
    "ch_endless_farm": ("Work the farm again:", "Bestelle den Hof erneut:", "Снова поработайте на ферме:"),
    "ch_caravan_barley": ("Load barley for the road:", "Lade Gerste für die Reise:", "Погрузите ячмень в дорогу:"),
    "ch_unlock_nanny_goat": ("Find the nanny goat.", "Finde die Ziege.", "Найдите козу."),
    "rq_clover_feast": ("The royal feast needs clovers:", "Das königliche Fest braucht Klee:",
                        "Для королевского пира нужен клевер:"),
    "rq_copper_rush": ("The crown wants copper ore:", "Die Krone verlangt Kupfererz:",
                       "Корона требует медной руды:"),
    "rq_sea_swells": ("Sail the swells for the royal fleet:", "Befahre die Wellen für die königliche Flotte:",
                      "Пройдите по волнам для королевского флота:"),
    # achievements
    "ach_farmer": ("Farmer", "Bauer", "Фермер"),
    "ach_farmer_d": ("Gather clovers on the farm.", "Sammle Klee auf dem Feld.", "Собирайте клевер на ферме."),
    "ach_miner": ("Miner", "Bergmann", "Шахтёр"),
    "ach_miner_d": ("Dig up coal in the mine.", "Baue Kohle in der Mine ab.", "Добывайте уголь в шахте."),
    "ach_sailor": ("Sailor", "Seefahrer", "Мореход"),
    "ach_sailor_d": ("Sail the seas.", "Befahre die Meere.", "Бороздите моря."),
    # A badge row's title is its description followed by ":" and the count, so
    # a badge's description ends without a stop.
    "badge_builder": ("Builder", "Baumeister", "Строитель"),
    "badge_builder_d": ("Put up buildings in your villages", "Errichte Gebäude in deinen Dörfern",
                        "Возводите здания в своих деревнях"),
    "badge_builder_2": ("Master Builder", "Großer Baumeister", "Мастер-строитель"),
    "badge_builder_2_d": ("Put up many more buildings", "Errichte noch viel mehr Gebäude",
                          "Возведите ещё больше зданий"),
    "ach_retired": ("Well Earned Rest", "Wohlverdiente Ruhe", "Заслуженный отдых"),
    "ach_retired_d": ("Finish a village.", "Vollende ein Dorf.", "Завершите деревню."),
    "ach_first_harvest": ("First Harvest", "Erste Ernte", "Первый урожай"),
    "ach_first_harvest_d": ("Collect your first pieces.", "Sammle deine ersten Teile.",
                            "Соберите свои первые фишки."),
    "ach_gatherer": ("Gatherer", "Sammler", "Собиратель"),
    "ach_gatherer_d": ("Collect 500 pieces on any board.", "Sammle 500 Teile auf beliebigen Feldern.",
                       "Соберите 500 фишек на любых полях."),
    "badge_harvester": ("Harvester", "Erntehelfer", "Жнец"),
    "badge_harvester_d": ("Collect pieces on the boards", "Sammle Teile auf den Feldern",
                          "Собирайте фишки на полях"),
    "ach_farmer_d_done": ("You have gathered the fields' riches.", "Du hast die Schätze der Felder geerntet.",
                          "Вы собрали богатства полей."),
    "ach_miner_d_done": ("You have emptied many a mine seam.", "Du hast so manche Ader ausgebeutet.",
                         "Вы выработали немало жил."),
    "ach_sailor_d_done": ("You know the seas well.", "Du kennst die Meere gut.", "Вы хорошо знаете моря."),
    "ach_retired_d_done": ("A village finished and well rested.", "Ein Dorf vollendet und wohlverdient geruht.",
                           "Деревня завершена, отдых заслужен."),
    "ach_first_harvest_d_done": ("Your first pieces are in.", "Deine ersten Teile sind eingebracht.",
                                 "Ваши первые фишки собраны."),
    "ach_gatherer_d_done": ("500 pieces gathered.", "500 Teile gesammelt.", "Собрано 500 фишек."),
    "ach_scholar": ("Scholar", "Gelehrter", "Учёный"),
    "ach_scholar_d": ("Complete three researches.", "Schließe drei Forschungen ab.", "Завершите три исследования."),
    "ach_scholar_d_done": ("Three researches completed.", "Drei Forschungen abgeschlossen.",
                           "Три исследования завершены."),
    "ach_curator": ("Curator", "Kurator", "Хранитель"),
    "ach_curator_d": ("Complete two museum collections.", "Vervollständige zwei Museumssammlungen.",
                      "Соберите две музейные коллекции."),
    "ach_curator_d_done": ("Two collections fill the museum.", "Zwei Sammlungen füllen das Museum.",
                           "Две коллекции украшают музей."),
    "ach_champion": ("Champion of the Fields", "Meister der Felder", "Чемпион полей"),
    "ach_champion_d": ("Earn every farmland trophy.", "Erringe jede Trophäe des Ackerlands.",
                       "Завоюйте все трофеи пашни."),
    "ach_champion_d_done": ("Every farmland trophy is yours.", "Jede Trophäe des Ackerlands gehört dir.",
                            "Все трофеи пашни ваши."),
    "ach_settler": ("Settler", "Siedler", "Поселенец"),
    "ach_settler_d": ("Put up twelve buildings in one village.", "Errichte zwölf Gebäude in einem Dorf.",
                      "Постройте двенадцать зданий в одной деревне."),
    "ach_settler_d_done": ("Twelve buildings put up in one village.", "Zwölf Gebäude in einem Dorf errichtet.",
                           "Двенадцать зданий построено в одной деревне."),
    "ach_farmstead": ("Farmstead", "Hofstelle", "Усадьба"),
    "ach_farmstead_d": ("Enter the farm twenty times from one village.",
                        "Betritt den Hof zwanzigmal von einem Dorf aus.",
                        "Зайдите на ферму двадцать раз из одной деревни."),
    "ach_farmstead_d_done": ("The farm entered twenty times from one village.",
                             "Den Hof zwanzigmal von einem Dorf aus betreten.",
                             "Ферма посещена двадцать раз из одной деревни."),
    "ach_trader": ("Trader", "Händler", "Торговец"),
    "ach_trader_d": ("Buy ten trade offers.", "Kaufe zehn Handelsangebote.", "Купите десять торговых предложений."),
    "ach_trader_d_done": ("Ten trade offers bought.", "Zehn Handelsangebote gekauft.",
                          "Куплено десять торговых предложений."),
    "badge_merchant": ("Merchant", "Kaufmann", "Купец"),
    "badge_merchant_d": ("Trade offers bought", "Gekaufte Handelsangebote", "Куплено торговых предложений"),
    "achievement_level_1": ("Farmland", "Ackerland", "Пашня"),
    "achievement_level_2": ("Mines", "Minen", "Шахты"),
    "achievement_level_3": ("Seas", "Meere", "Моря"),
    "achievement_level_4": ("Learning", "Wissen", "Знания"),
    "achievement_level_5": ("Kingdom", "Königreich", "Королевство"),
    "achievement_level_6": ("Glory", "Ruhm", "Слава"),
    "hq_achievements": ("Achievements", "Erfolge", "Достижения"),
    "hq_badges": ("Badges", "Abzeichen", "Значки"),
    "mw_reward": ("Reward", "Belohnung", "Награда"),
    "achievement_collect": ("Collect", "Abholen", "Забрать"),
    # the challenge summary
    "social_finish_t": ("Challenge finished!", "Herausforderung beendet!", "Испытание завершено!"),
    "social_finish_1": ("Good try!", "Guter Versuch!", "Хорошая попытка!"),
    "social_finish_2": ("Well done!", "Gut gemacht!", "Отлично!"),
    "social_finish_3": ("Splendid!", "Großartig!", "Великолепно!"),
    "caravan_tryagain": ("Try again!", "Versuch es noch einmal!", "Попробуйте ещё раз!"),
    # collections
    # caravans
    "caravan_text_1": ("A merchant caravan needs coal from the mine.", "Eine Händlerkarawane braucht Kohle aus der Mine.",
                       "Купеческому каравану нужен уголь из шахты."),
    "caravan_text_2": ("The caravan waits for ore before it sets off.", "Die Karawane wartet auf Erz, bevor sie aufbricht.",
                       "Караван ждёт руду, прежде чем отправиться в путь."),
    "caravan_text_3": ("A sea caravan sails for the far islands.", "Eine Seekarawane segelt zu den fernen Inseln.",
                       "Морской караван отплывает к дальним островам."),
    # kingdom levels
    "kingdom_title_1": ("Hamlet", "Weiler", "Хутор"),
    # the ruler's title of each kingdom level (a friend's almanac page)
    "kingdom_text_1": ("Reeve", "Vogt", "Староста"),
    "kingdom_title_2": ("Barony", "Baronie", "Баронство"),
    "kingdom_text_2": ("Baron", "Baron", "Барон"),
    "kingdom_title_3": ("Kingdom", "Königreich", "Королевство"),
    "kingdom_text_3": ("King", "König", "Король"),
    # land spots
    "village_name_1": ("Meadowbrook", "Wiesenbach", "Луговой Ручей"),
    "village_name_2": ("Millford", "Mühlfurt", "Мельничный Брод"),
    "village_name_3": ("Stonereach", "Steinweiler", "Каменный Край"),
    "village_name_5": ("Gullrock Isle", "Möwenfels", "Чаячий остров"),
    "village_name_4": ("Foxhollow", "Fuchsmulde", "Лисья Лощина"),
    "village_name_7": ("Brackenmoor", "Farnmoor", "Папоротниковая Пустошь"),
    "barrier_ford": ("The Ford", "Die Furt", "Брод"),
    "barrier_cliffs": ("The Cliffs", "Die Klippen", "Утёсы"),
    # credits
    "credits_design": ("Design", "Spieldesign", "Геймдизайн"),
    "credits_art": ("Art", "Grafik", "Графика"),
    "credits_code": ("Programming", "Programmierung", "Программирование"),
    # dialogs
    "dlg_welcome_1": ("Welcome to your village! The fields are waiting.", "Willkommen in deinem Dorf! Die Felder warten.",
                      "Добро пожаловать в вашу деревню! Поля ждут."),
    "dlg_welcome_2": ("I'll help you bring in the harvest.", "Ich helfe dir, die Ernte einzubringen.",
                      "Я помогу вам собрать урожай."),
    "dlg_endless_first": ("This village is finished, but its fields still give.",
                          "Dieses Dorf ist vollendet, doch seine Felder tragen weiter.",
                          "Эта деревня завершена, но её поля всё ещё плодоносят."),
    # the endless challenges' page of a finished village (its preset's text)
    "endless_first": ("Your first village plays on: meet its challenges, tier after tier, for gold and runes.",
                      "Dein erstes Dorf spielt weiter: Erfülle seine Aufgaben, Stufe um Stufe, für Gold und Runen.",
                      "Ваша первая деревня живёт дальше: выполняйте её задания, ступень за ступенью, за золото и руны."),
    "endless_harvest": ("The harvest goes on: every tier of challenges met opens the next, with richer rewards.",
                        "Die Ernte geht weiter: Jede erfüllte Stufe öffnet die nächste, mit reicheren Belohnungen.",
                        "Урожай продолжается: каждая пройденная ступень открывает следующую, с наградами богаче."),
    "endless_deep": ("Dig deeper: the mine's challenges go on, tier after tier, each paying more.",
                     "Grabe tiefer: Die Aufgaben der Mine gehen weiter, Stufe um Stufe, jede lohnt mehr.",
                     "Копайте глубже: задания шахты продолжаются, ступень за ступенью, и каждая платит больше."),
    "dlg_caravan_arrived": ("The caravan has arrived safely!", "Die Karawane ist sicher angekommen!",
                            "Караван благополучно прибыл!"),
    "dlg_barrier_story": ("The road ends at a barrier. The caravan waits here until the way is cleared.",
                          "Der Weg endet an einem Hindernis. Die Karawane wartet hier, bis der Weg frei ist.",
                          "Дорога упирается в преграду. Караван ждёт здесь, пока путь не расчистят."),
    "dlg_kingdom_name_refused": ("That name is not fit for a kingdom. Please choose another one.",
                                 "Dieser Name passt nicht zu einem Königreich. Bitte wähle einen anderen.",
                                 "Это имя не подходит королевству. Пожалуйста, выберите другое."),
    "dlg_village_name_refused": ("That name is not fit for a village. Please choose another one.",
                                 "Dieser Name passt nicht zu einem Dorf. Bitte wähle einen anderen.",
                                 "Это имя не подходит деревне. Пожалуйста, выберите другое."),
    "dlg_rune_research": ("Runes can speed up your research.", "Runen können deine Forschung beschleunigen.",
                          "Руны могут ускорить ваши исследования."),
    "dlg_former_portal": ("This portal has gone to sleep: it only opens in the village you live in now.",
                          "Dieses Portal ist eingeschlafen: Es öffnet sich nur in dem Dorf, in dem du jetzt lebst.",
                          "Этот портал уснул: он открывается только в деревне, где вы живёте сейчас."),
    "dlg_no_ad": ("The notice board is empty for now. Come back later: there may be a video with a reward.",
                  "Das Schwarze Brett ist gerade leer. Schau später wieder vorbei: Vielleicht gibt es dann ein Video mit Belohnung.",
                  "Доска объявлений пока пуста. Загляните позже: может быть, появится видео с наградой."),
    "dlg_pirates_0": ("Pirates on the horizon!", "Piraten am Horizont!", "Пираты на горизонте!"),
    "dlg_pirates_1": ("They are after our cargo!", "Sie sind hinter unserer Ladung her!", "Они охотятся за нашим грузом!"),
    "dlg_pirates_2": ("Send the waves against them!", "Schick ihnen die Wellen entgegen!", "Обрушьте на них волны!"),
    "dlg_pirates_3": ("One more hit and she sinks!", "Noch ein Treffer und sie sinkt!", "Ещё удар, и он пойдёт ко дну!"),
    "dlg_pirates_4": ("Their admiral is coming!", "Ihr Admiral kommt!", "Идёт их адмирал!"),
    "dlg_pirates_5": ("The sea is ours again.", "Das Meer gehört wieder uns.", "Море снова наше."),
    # the tutorial's dialogs
    "dlg_tut_2_0": ("Your second level! Every level you gain brings its reward.", "Deine zweite Stufe! Jede neue Stufe bringt ihre Belohnung.", "Ваш второй уровень! Каждый новый уровень приносит награду."),
    "dlg_tut_5_0": ("The grass challenge is done! Well cut.", "Die Gras-Herausforderung ist geschafft! Gut gemäht.", "Испытание с травой пройдено! Отлично скошено."),
    "dlg_tut_5_1": ("Claim its reward in the challenges list.", "Hol dir die Belohnung in der Liste der Herausforderungen.", "Заберите награду в списке испытаний."),
    "dlg_tut_6_0": ("Enough wood! Keep chaining while you have moves.", "Genug Holz! Verbinde weiter, solange du Züge hast.", "Достаточно дерева! Соединяйте дальше, пока есть ходы."),
    "dlg_tut_10_0": ("Long chains of grain give more than short ones.", "Lange Getreideketten bringen mehr als kurze.", "Длинные цепочки зерна дают больше коротких."),
    "dlg_tut_11_0": ("One move left: the hoe can still save the harvest.", "Noch ein Zug: Die Hacke kann die Ernte noch retten.", "Остался один ход: мотыга ещё может спасти урожай."),
    "dlg_tut_49_0": ("Your first coin! Coins pay for the fields and buildings.", "Deine erste Münze! Münzen bezahlen Felder und Gebäude.", "Ваша первая монета! Монеты оплачивают поля и постройки."),
    "dlg_tut_67_0": ("A new puzzle piece! The almanac keeps them all.", "Ein neues Puzzleteil! Der Almanach verwahrt sie alle.", "Новая фишка! Альманах хранит их все."),
    "dlg_tut_67_1": ("Open the book below to read about it.", "Öffne das Buch unten, um darüber zu lesen.", "Откройте книгу внизу, чтобы прочитать о ней."),
    "dlg_tut_114_0": ("Both challenges done: the village grows!", "Beide Herausforderungen geschafft: Das Dorf wächst!", "Оба испытания пройдены: деревня растёт!"),
    "dlg_tut_115_0": ("No tools left. Plan your chains with care.", "Keine Werkzeuge mehr. Plane deine Ketten mit Bedacht.", "Инструментов не осталось. Стройте цепочки с умом."),
    "dlg_tut_123_0": ("This obstacle can wait. Sail on to the next village.", "Dieses Hindernis kann warten. Segle weiter zum nächsten Dorf.", "Это препятствие подождёт. Плывите к следующей деревне."),
    "dlg_tut_169_0": ("A pirate sloop! Sink it with a chain beside it.", "Eine Piratenschaluppe! Versenke sie mit einer Kette daneben.", "Пиратский шлюп! Потопите его цепочкой рядом."),
    "dlg_tut_173_0": ("The port trades our goods for what we lack.", "Der Hafen tauscht unsere Waren gegen das, was uns fehlt.", "Порт меняет наши товары на то, чего нам не хватает."),
    "dlg_tut_174_0": ("Pirates have found our waters. Stay sharp!", "Piraten haben unsere Gewässer gefunden. Sei wachsam!", "Пираты нашли наши воды. Будьте начеку!"),
    "dlg_tut_180_0": ("A brig takes two hits to sink.", "Eine Brigg braucht zwei Treffer.", "Бригу нужно два попадания."),
    "dlg_tut_183_0": ("Their flagship! Hit it again and again.", "Ihr Flaggschiff! Triff es wieder und wieder.", "Их флагман! Бейте снова и снова."),
    "dlg_tut_191_0": ("The pirate admiral is beaten. The sea is safe!", "Der Piratenadmiral ist besiegt. Das Meer ist sicher!", "Пиратский адмирал повержен. Море в безопасности!"),
    "dlg_tut_194_0": ("A finished village still buys what you bring.", "Ein vollendetes Dorf kauft noch, was du bringst.", "Завершённая деревня всё ещё покупает то, что вы привозите."),
    "dlg_tut_195_0": ("Sell your spare resources here.", "Verkaufe hier deine übrigen Rohstoffe.", "Продавайте здесь лишние ресурсы."),
    "dlg_tut_217_0": ("This village keeps levelling up as you play.", "Dieses Dorf steigt weiter auf, während du spielst.", "Эта деревня растёт в уровне, пока вы играете."),
    "dlg_tut_222_0": ("Welcome to the island. Watch the horizon.", "Willkommen auf der Insel. Behalte den Horizont im Blick.", "Добро пожаловать на остров. Следите за горизонтом."),
    "dlg_tut_242_0": ("Good choice! Come back whenever you like.", "Gute Wahl! Komm wieder, wann immer du willst.", "Хороший выбор! Возвращайтесь, когда захотите."),
    "dlg_tut_243_0": ("Pick one crest piece for your coat of arms.", "Wähle ein Wappenteil für dein Wappen.", "Выберите элемент для своего герба."),
    "dlg_tut_246_0": ("The castle needs resources from your villages.", "Die Burg braucht Rohstoffe aus deinen Dörfern.", "Замку нужны ресурсы из ваших деревень."),
    "dlg_tut_247_0": ("Send resources from here to the castle.", "Schicke von hier Rohstoffe zur Burg.", "Отправляйте отсюда ресурсы в замок."),
    "dlg_tut_249_0": ("Runes can open the grass for the next village.", "Runen können das Gras für das nächste Dorf freigeben.", "Руны могут открыть траву для следующей деревни."),
    # The lines of the village's buildings, board entries, portal and
    # leaderboards' ways in.
    "dlg_tut_8_0": ("Double the farm year with runes, then enter the fields.", "Verdopple das Bauernjahr mit Runen und betritt dann die Felder.", "Удвойте фермерский год за руны, затем войдите на поля."),
    "dlg_tut_124_0": ("Not enough gold? Sell some of your goods at the market.", "Nicht genug Gold? Verkaufe einige Waren auf dem Markt.", "Не хватает золота? Продайте часть товаров на рынке."),
    "dlg_tut_126_0": ("The portal sells tool bundles. Have a look!", "Das Portal verkauft Werkzeugbündel. Sieh es dir an!", "Портал продаёт наборы инструментов. Загляните!"),
    "dlg_tut_127_0": ("Swipe to look around the village.", "Wische, um dich im Dorf umzusehen.", "Проведите пальцем, чтобы осмотреть деревню."),
    "dlg_tut_133_0": ("The miners need food: load some before you go down.", "Die Bergleute brauchen Essen: lade etwas ein, bevor du hinabsteigst.", "Шахтёрам нужна еда: загрузите её перед спуском."),
    "dlg_tut_137_0": ("Load the ship with goods from the mine.", "Belade das Schiff mit Waren aus der Mine.", "Загрузите корабль товарами из шахты."),
    "dlg_tut_138_0": ("Now add goods from the fields.", "Füge jetzt Waren von den Feldern hinzu.", "Теперь добавьте товары с полей."),
    "dlg_tut_216_0": ("Invite your friends and compare your kingdoms.", "Lade deine Freunde ein und vergleicht eure Königreiche.", "Пригласите друзей и сравните ваши королевства."),

    # The lines of the almanac and the village's features.
    "dlg_tut_3_0": ("Your villagers have challenges for you.", "Deine Dorfbewohner haben Herausforderungen für dich.", "У ваших жителей есть для вас испытания."),
    "dlg_tut_3_1": ("Open the almanac to read them.", "Öffne den Almanach, um sie zu lesen.", "Откройте альманах, чтобы прочитать их."),
    "dlg_tut_117_0": ("An achievement is done! Collect its reward in the almanac.", "Eine Errungenschaft ist geschafft! Hol dir die Belohnung im Almanach.", "Достижение получено! Заберите награду в альманахе."),
    "dlg_tut_118_0": ("Research this piece with coins to learn what it gives.", "Erforsche dieses Teil mit Münzen, um zu erfahren, was es bringt.", "Исследуйте эту фишку за монеты, чтобы узнать, что она даёт."),
    "dlg_tut_119_0": ("The research is under way.", "Die Forschung läuft.", "Исследование идёт."),
    "dlg_tut_119_1": ("Make it the active piece of your boards here.", "Mach es hier zum aktiven Teil deiner Felder.", "Сделайте её здесь активной фишкой на полях."),
    "dlg_tut_120_0": ("You earned a badge! Its reward waits in the almanac.", "Du hast ein Abzeichen verdient! Die Belohnung wartet im Almanach.", "Вы заслужили значок! Награда ждёт в альманахе."),
    "dlg_tut_129_0": ("See how your friends are doing. Tap one to read their almanac.", "Sieh, wie es deinen Freunden geht. Tippe einen an, um seinen Almanach zu lesen.", "Посмотрите, как дела у друзей. Нажмите на друга, чтобы открыть его альманах."),
    "dlg_tut_130_0": ("Royal quests are played together. Start your first one!", "Königliche Aufträge spielt man gemeinsam. Starte deinen ersten!", "Королевские задания выполняют вместе. Начните первое!"),
    "dlg_tut_140_0": ("Finish these challenges to grow your village.", "Schaffe diese Herausforderungen, damit dein Dorf wächst.", "Выполняйте эти испытания, чтобы деревня росла."),
    "dlg_tut_165_0": ("Paint your coat of arms, or let fortune choose.", "Male dein Wappen, oder lass das Glück wählen.", "Раскрасьте свой герб или доверьтесь удаче."),
    "dlg_tut_241_0": ("Some buildings wait for a higher level.", "Manche Gebäude warten auf eine höhere Stufe.", "Некоторые здания ждут более высокого уровня."),
    "dlg_tut_241_1": ("An experience boost gets you there sooner.", "Ein Erfahrungsschub bringt dich schneller dorthin.", "Ускорение опыта приведёт вас туда быстрее."),

    # The lines of the kingdom map.
    "dlg_tut_21_0": ("Your first village is finished! The kingdom grows.", "Dein erstes Dorf ist fertig! Das Königreich wächst.", "Ваша первая деревня готова! Королевство растёт."),
    "dlg_tut_21_1": ("Tap the next site to send the caravan there.", "Tippe auf den nächsten Ort, um die Karawane dorthin zu schicken.", "Нажмите на следующее место, чтобы отправить туда караван."),
    "dlg_tut_122_0": ("The road is blocked. We cannot go on without a castle.", "Der Weg ist versperrt. Ohne Burg kommen wir nicht weiter.", "Дорога перекрыта. Без замка дальше не пройти."),
    "dlg_tut_122_1": ("Build the castle keep with the castle button below.", "Baue den Burgfried mit dem Burg-Knopf unten.", "Постройте донжон кнопкой замка внизу."),
    "dlg_tut_125_0": ("A kingdom needs a name. Tap the banner to give it one.", "Ein Königreich braucht einen Namen. Tippe auf das Banner, um ihm einen zu geben.", "Королевству нужно имя. Нажмите на знамя, чтобы дать его."),
    "dlg_tut_223_0": ("Every village is finished. The whole land is yours!", "Jedes Dorf ist fertig. Das ganze Land gehört dir!", "Все деревни готовы. Вся земля ваша!"),
    "dlg_tut_223_1": ("A new challenge awaits the kingdom.", "Eine neue Herausforderung wartet auf das Königreich.", "Королевство ждёт новое испытание."),
    "dlg_tut_224_0": ("Come back to the end game whenever you are ready.", "Komm zum Endspiel zurück, wann immer du bereit bist.", "Возвращайтесь к финалу, когда будете готовы."),
    "dlg_tut_9_0": ("A camp already! Travellers will come, so put up a carved signpost and give our village a name.", "Schon ein Lager! Reisende werden kommen, also stell einen geschnitzten Wegweiser auf und gib unserem Dorf einen Namen.", "Уже лагерь! Придут путники, так что поставьте резной указатель и дайте деревне имя."),
    "dlg_tut_245_0": ("The road on is open, but the next village asks for pieces you have yet to find.", "Der Weg ist frei, doch das nächste Dorf verlangt Teile, die du noch finden musst.", "Путь открыт, но следующая деревня просит фишки, которых у вас ещё нет."),
    "dlg_tut_18_0": ("The mine hall stands! Tap the mine's entrance and go down.",
                     "Das Zechenhaus steht! Tippe auf den Mineneingang und steig hinab.",
                     "Шахтёрский дом построен! Нажмите на вход в шахту и спускайтесь."),
    "dlg_tut_45_0": ("The lift is ready! Runes buy a deeper start in the mine: raise the tier, load food and go down.",
                     "Der Aufzug ist fertig! Runen kaufen einen tieferen Einstieg in die Mine: erhöhe die Stufe, lade Essen ein und fahr hinab.",
                     "Подъёмник готов! Руны открывают более глубокий спуск в шахту: повысьте уровень, загрузите еду и спускайтесь."),
    "dlg_tut_248_0": ("The grass here grows wild. Find it in the first village first.", "Das Gras hier wächst wild. Finde es zuerst im ersten Dorf.", "Здесь трава растёт дико. Сначала найдите её в первой деревне."),

    # The top bar's tooltips: the influence counter's (its lesson ends when it shows), the workers' and the
    # experience's. The second line of influence and workers changes once a portal stands in any village.
    "tooltip_influence_h": ("Influence", "Einfluss", "Влияние"),
    "tooltip_influence_2_1": ("Your kingdom's influence grows with every village you build up.",
                              "Der Einfluss deines Königreichs wächst mit jedem Dorf, das du aufbaust.",
                              "Влияние королевства растёт с каждой отстроенной деревней."),
    "tooltip_influence_3_1": ("Your kingdom's influence grows with your villages; the portal's workers cost it.",
                              "Der Einfluss deines Königreichs wächst mit deinen Dörfern; die Arbeiter des Portals kosten ihn.",
                              "Влияние королевства растёт с деревнями; работники портала стоят влияния."),
    "tooltip_influence_2_2": ("The more influence, the more buildings you may raise.",
                              "Je mehr Einfluss, desto mehr Gebäude darfst du errichten.",
                              "Чем больше влияния, тем больше зданий можно построить."),
    "tooltip_workers_h": ("Workers", "Arbeiter", "Работники"),
    "tooltip_workers_1_1": ("The workers of your village that are free to build.",
                            "Die Arbeiter deines Dorfes, die zum Bauen frei sind.",
                            "Работники деревни, свободные для стройки."),
    "tooltip_workers_1_2": ("Hire more in the workers' shop.", "Stelle im Arbeiterladen weitere ein.",
                            "Нанимайте ещё в лавке работников."),
    "tooltip_workers_2_2": ("Hire more in the workers' shop or at the portal.",
                            "Stelle im Arbeiterladen oder am Portal weitere ein.",
                            "Нанимайте ещё в лавке работников или у портала."),
    "tooltip_exp_h": ("Experience", "Erfahrung", "Опыт"),
    "tooltip_exp_1_1": ("Building and harvesting bring experience.", "Bauen und Ernten bringen Erfahrung.",
                        "Стройка и урожай приносят опыт."),
    "tooltip_exp_1_2": ("Each new level opens more to build.", "Jede neue Stufe eröffnet mehr zum Bauen.",
                        "Каждый новый уровень открывает новые постройки."),

    # The lines of the boards.
    # The sea's first lesson (its message popup).
    "tut_popup_4_h": ("At sea", "Auf See", "В море"),
    "tut_popup_4_t": ("Start a chain on the ship to sail it. The wheel counts your voyages, the isle counter the isles still ahead.", "Beginne eine Kette am Schiff, um zu segeln. Das Steuerrad zählt deine Fahrten, der Inselzähler die Inseln, die noch vor dir liegen.", "Начните цепочку с корабля, чтобы плыть. Штурвал считает плавания, счётчик островов — острова впереди."),
    "dlg_tut_7_0": ("A rake! Touch it to clear a patch of clovers at once.", "Ein Rechen! Berühre ihn, um ein Stück Klee auf einmal zu räumen.", "Грабли! Коснитесь их, чтобы сразу убрать участок клевера."),
    "dlg_tut_22_0": ("Your harvest goes to the village stock. Touch its slot to see what it makes.", "Deine Ernte kommt in den Dorfvorrat. Berühre ihr Feld, um zu sehen, was daraus wird.", "Урожай идёт в запасы деревни. Коснитесь ячейки, чтобы узнать, что из него выйдет."),
    "dlg_tut_116_0": ("Touch and hold a tool to read what it does.", "Berühre ein Werkzeug und halte es, um zu lesen, was es tut.", "Коснитесь инструмента и удерживайте, чтобы узнать, что он делает."),
    # the shop's products
    # The in-app shop.
    "store_runes": ("Store", "Laden", "Магазин"),
    "inapp_category_0": ("Store", "Laden", "Магазин"),
    "inapp_category_1": ("Runes", "Runen", "Руны"),
    "inapp_category_2": ("Coins", "Münzen", "Монеты"),
    "inapp_category_3": ("Extras", "Extras", "Дополнительно"),
    "inapp_category_4": ("Experience boosts", "Erfahrungsschub", "Ускорение опыта"),
    "bought_button": ("Bought", "Gekauft", "Куплено"),
    "sh_buy": ("Buy", "Kaufen", "Купить"),
    "inapp_discount": ("off", "Rabatt", "скидка"),
    "inapp_free_tools": ("Free tools with this offer:", "Gratis-Werkzeuge zu diesem Angebot:",
                         "Бесплатные инструменты к предложению:"),
    "p_rune": ("Runes", "Runen", "Руны"),
    "p_rune_desc": ("Runes speed up research, buy tools and pay for extra moves.",
                    "Runen beschleunigen die Forschung, kaufen Werkzeuge und bezahlen Extrazüge.",
                    "Руны ускоряют исследования, покупают инструменты и оплачивают лишние ходы."),
    "inapp_workers_name": ("Workers", "Arbeiter", "Работники"),
    "inapp_workers_desc": ("More hands in your village: buildings go up sooner.",
                           "Mehr Hände im Dorf: Gebäude stehen früher.",
                           "Больше рук в деревне: здания встают быстрее."),
    "iap_desc_3_name": ("Paint colours", "Farben", "Краски"),
    "iap_desc_3_desc": ("Every colour of the paint popup, for good.", "Alle Farben zum Anmalen, für immer.",
                        "Все цвета для покраски, навсегда."),
    "iap_desc_23_name": ("Another challenge", "Noch eine Aufgabe", "Ещё одно испытание"),
    "iap_desc_23_desc": ("One more challenge of the village at a time, for good.",
                         "Eine Aufgabe des Dorfes mehr auf einmal, für immer.",
                         "На одно испытание деревни больше одновременно, навсегда."),
    "iap_desc_33_name": ("A bigger tool room", "Größere Werkzeugkammer", "Большая кладовая"),
    "iap_desc_33_desc": ("Room for twice as many of every tool, for good.",
                         "Platz für doppelt so viele von jedem Werkzeug, für immer.",
                         "Места вдвое больше для каждого инструмента, навсегда."),
    "iap_desc_17_name": ("Busy hands", "Fleißige Hände", "Умелые руки"),
    "iap_desc_17_desc": ("Every building of the village produces twice as fast, for good.",
                         "Jedes Gebäude im Dorf produziert doppelt so schnell, für immer.",
                         "Все здания деревни производят вдвое быстрее, навсегда."),
    # the answer after a purchase, a link or a restore
    "inapp_purchase_ok_h": ("Thank you!", "Vielen Dank!", "Спасибо!"),
    "inapp_purchase_ok_t": ("Your purchase has arrived.", "Dein Kauf ist angekommen.", "Ваша покупка получена."),
    "inapp_rate_ok_h": ("Thank you!", "Vielen Dank!", "Спасибо!"),
    "inapp_rate_ok_t": ("Thank you for your support! Your reward has arrived.",
                        "Danke für deine Unterstützung! Deine Belohnung ist angekommen.",
                        "Спасибо за поддержку! Ваша награда получена."),
    "inapp_purchase_failed_h": ("Purchase failed", "Kauf fehlgeschlagen", "Покупка не удалась"),
    "inapp_purchase_failed_t": ("The purchase could not be completed. Please try again later.",
                                "Der Kauf konnte nicht abgeschlossen werden. Versuche es später noch einmal.",
                                "Не удалось завершить покупку. Попробуйте позже."),
    "restore_success": ("Your purchases have been restored.", "Deine Käufe wurden wiederhergestellt.",
                        "Ваши покупки восстановлены."),
    "restore_fail": ("Your purchases could not be restored. Please try again later.",
                     "Deine Käufe konnten nicht wiederhergestellt werden. Versuche es später noch einmal.",
                     "Не удалось восстановить покупки. Попробуйте позже."),
    "inapp_connecting_t": ("Connecting to the store...", "Verbindung zum Laden...", "Подключение к магазину..."),
    "xp_timer_hours": ("h", "Std.", "ч"),
    "xp_timer_minutes": ("min", "Min.", "мин"),
    "facebook": ("Like", "Gefällt mir", "Нравится"),
    "twitter": ("Follow", "Folgen", "Подписаться"),
    "rate": ("Rate", "Bewerten", "Оценить"),
    "cross_promotion": ("Play", "Spielen", "Играть"),
    "restore": ("Restore", "Wiederherstellen", "Восстановить"),
    "iap_desc_1": ("A pouch of runes", "Ein Beutel Runen", "Мешочек рун"),
    "iap_desc_2": ("A chest of gold for runes", "Eine Truhe Gold für Runen", "Сундук золота за руны"),
    "iap_desc_3": ("New paint colours", "Neue Farben", "Новые краски"),
    "iap_desc_4": ("The daily bundle", "Das Tagespaket", "Набор дня"),
    "iap_desc_5": ("Like us and get runes", "Gefällt mir: Runen für dich", "Поставьте лайк и получите руны"),
    "iap_desc_6": ("Follow us and get runes", "Folge uns: Runen für dich", "Подпишитесь и получите руны"),
    "iap_desc_7": ("Rate the game", "Bewerte das Spiel", "Оцените игру"),
    "iap_desc_8": ("Try our other game", "Probiere unser anderes Spiel", "Попробуйте нашу другую игру"),
    "iap_desc_9": ("Restore purchases", "Käufe wiederherstellen", "Восстановить покупки"),
    "iap_desc_10": ("The special bundle", "Das Sonderpaket", "Особый набор"),
    "iap_desc_11": ("An hour of double experience", "Eine Stunde doppelte Erfahrung", "Час двойного опыта"),
    "iap_desc_12": ("Two hours of double experience", "Zwei Stunden doppelte Erfahrung", "Два часа двойного опыта"),
    "iap_desc_13": ("Two more workers", "Zwei weitere Arbeiter", "Ещё два работника"),
    "iap_desc_17": ("Production twice as fast", "Doppelt so schnelle Produktion", "Производство вдвое быстрее"),
    "iap_desc_23": ("One more challenge at a time", "Eine Aufgabe mehr auf einmal", "Ещё одно испытание за раз"),
    "iap_desc_33": ("Twice as many tools", "Doppelt so viele Werkzeuge", "Вдвое больше инструментов"),
    # what's new
    "updatepopup_b": ("Great!", "Prima!", "Отлично!"),
    "upd_v2_0_updatepopup_h1": ("What's new", "Was ist neu", "Что нового"),
    "upd_v2_0_updatepopup_t1": ("The sea is open: sail, trade and fight pirates.",
                                "Das Meer ist offen: segle, handle und bekämpfe Piraten.",
                                "Море открыто: плавайте, торгуйте и сражайтесь с пиратами."),
    "upd_v2_1_updatepopup_h1": ("What's new", "Was ist neu", "Что нового"),
    "upd_v2_1_updatepopup_t1": ("Caravans now travel between your lands.", "Karawanen reisen jetzt zwischen deinen Ländern.",
                                "Теперь между вашими землями ходят караваны."),
    "upd_v2_2_updatepopup_h1": ("What's new", "Was ist neu", "Что нового"),
    "upd_v2_2_updatepopup_t1": ("Build your castle on the kingdom map.", "Baue deine Burg auf der Königreichskarte.",
                                "Стройте свой замок на карте королевства."),
})


# --- the village's popups, menus and info panels; an entity's own name key
# (entities.csv column 3) names it in the building menu and the panels ---
for key, (name, desc) in ENTITIES.items():
    TEXTS[key] = name
TEXTS.update({
    "t_paint": ("Paint", "Anmalen", "Покрасить"),
    "t_yes": ("Yes", "Ja", "Да"),
    # The teaser bubble of a village not yet reached (the kingdom map's sites).
    "content_gate_t": ("Find these pieces to open the way here:", "Finde diese Teile, um den Weg hierher zu öffnen:",
                       "Найдите эти фишки, чтобы открыть сюда путь:"),
    "content_gate_alt_t": ("You have found every piece this village asks for!",
                           "Du hast jedes Teil gefunden, das dieses Dorf verlangt!",
                           "Вы нашли все фишки, которые нужны этой деревне!"),
    "t_travel_to_village": ("Send the caravan to this village?", "Die Karawane zu diesem Dorf schicken?",
                            "Отправить караван в эту деревню?"),
    "unlock_village_with_runes": ("Or open the way at once with runes.", "Oder öffne den Weg sofort mit Runen.",
                                  "Или откройте путь сразу за руны."),
    "spot_teaser_2": ("A mill on the river, hungry for grain.", "Eine Mühle am Fluss, hungrig nach Korn.",
                      "Мельница на реке, ждущая зерна."),
    # The cliffs at the end of Greenvale's road: a barrier that only tells.
    "popup_barrier1_h": ("The road is blocked", "Der Weg ist versperrt", "Дорога закрыта"),
    "popup_barrier1_t": ("The cliffs are too steep for the caravan. The road on to new lands is not open yet.",
                         "Die Klippen sind zu steil für die Karawane. Der Weg in neue Länder ist noch nicht offen.",
                         "Утёсы слишком круты для каравана. Дорога в новые земли пока не открыта."),
    "spot_teaser_4": ("Miners under the grey cliffs.", "Bergleute unter den grauen Klippen.",
                      "Шахтёры под серыми утёсами."),
    "spot_teaser_6": ("Islanders waiting for their lighthouse.", "Inselleute, die auf ihren Leuchtturm warten.",
                      "Островитяне ждут свой маяк."),
    "spot_teaser_7": ("Foxes and farmers in a quiet hollow.", "Füchse und Bauern in einer stillen Mulde.",
                      "Лисы и крестьяне в тихой лощине."),
    "spot_teaser_8": ("A moor of ferns, the last village of the vale.", "Ein Moor voller Farne, das letzte Dorf des Tals.",
                      "Папоротниковая пустошь, последняя деревня долины."),
    "mw_continue": ("Continue", "Weiter", "Продолжить"),
    "end_village_h": ("Village complete", "Dorf vollendet", "Деревня завершена"),
    "t_leave_village": ("Your work here is done. Leave the village and take your caravan to new lands?",
                        "Hier ist alles getan. Das Dorf verlassen und mit der Karawane in neue Länder ziehen?",
                        "Здесь всё сделано. Покинуть деревню и отправить караван в новые земли?"),
    "end_village_gold": ("Your fame in the kingdom grows:", "Dein Ruhm im Königreich wächst:",
                         "Ваша слава в королевстве растёт:"),
    "end_village_tools": ("Tools that travel with you", "Werkzeuge, die mit dir reisen", "Инструменты в дорогу"),
    "end_village_workers": ("Workers who follow you", "Arbeiter, die dir folgen", "Работники, идущие с вами"),
    "t_bonus_village": ("Bonus in", "Bonus in", "Бонус через"),
    "no_influence_h1": ("Not enough influence", "Nicht genug Einfluss", "Недостаточно влияния"),
    "no_influence_t1": ("Finish this village to win your first influence.",
                        "Vollende dieses Dorf, um deinen ersten Einfluss zu gewinnen.",
                        "Завершите эту деревню, чтобы получить первое влияние."),
    "no_influence_t2": ("Finish villages to win influence.", "Vollende Dörfer, um Einfluss zu gewinnen.",
                        "Завершайте деревни, чтобы получать влияние."),
    "worker_now": ("Turns", "Macht aus", "Превращает"),
    "new_castle_time": ("Next castle part in", "Nächster Burgteil in", "Следующая часть замка через"),
    "new_castle_hours": ("hours", "Stunden", "ч."),
    "sh_required": ("Required:", "Benötigt:", "Нужно:"),
    "sh_build": ("Build", "Bauen", "Построить"),
    "sh_craft": ("Craft", "Herstellen", "Изготовить"),
    "sh_hire": ("Hire", "Anheuern", "Нанять"),
    "buy_more_button": ("More room", "Mehr Platz", "Больше места"),
    "tool_unique_t": ("A unique tool: it cannot be bought.", "Ein einzigartiges Werkzeug: Es ist nicht käuflich.",
                      "Уникальный инструмент: его нельзя купить."),
    "sh_decoration_t": ("A decoration: it raises your influence.", "Eine Verzierung: Sie mehrt deinen Einfluss.",
                        "Украшение: повышает ваше влияние."),
    "id_lvl": ("Level", "Stufe", "Уровень"),
})

# --- the village's mode bar: where a bought building may go, where a
# building may move, and the tap that confirms ---
TEXTS.update({
    "spot_choose_1": ("Tap a", "Tippe auf eine", "Нажмите на"),
    "spot_choose_2": ("spot to place the building", "Stelle, um das Gebäude zu setzen", "место, чтобы поставить здание"),
    "spot_upgrade_1": ("Tap a", "Tippe auf ein", "Нажмите на"),
    # A bought building goes over one it replaces: a granary grows into the
    # great granary, but the camp takes the fields' place, which is no upgrade.
    "spot_upgrade_2": ("building to replace it", "Gebäude, um es zu ersetzen", "здание, чтобы заменить его"),
    "spot_swap_1": ("Tap a", "Tippe auf eine", "Нажмите на"),
    "spot_swap_2": ("spot to move the building there", "Stelle, um das Gebäude dorthin zu setzen",
                    "место, чтобы перенести туда здание"),
    "spot_confirm": ("Tap the spot again to build here", "Tippe noch einmal, um hier zu bauen",
                     "Нажмите ещё раз, чтобы строить здесь"),
    "spot_swap_confirm": ("Tap the spot again to move the building here",
                          "Tippe noch einmal, um das Gebäude hierher zu setzen",
                          "Нажмите ещё раз, чтобы перенести здание сюда"),
})

# --- the kingdom map's hint bar while a decoration is placed ---
TEXTS.update({
    "spot_decoration_choose_1": ("Tap a", "Tippe auf eine", "Нажмите на"),
    "spot_decoration_choose_2": ("spot to place the decoration", "Stelle, um die Verzierung zu setzen",
                                 "место, чтобы поставить украшение"),
    "spot_decoration_upgrade_1": ("Tap a", "Tippe auf eine", "Нажмите на"),
    "spot_decoration_upgrade_2": ("piece to build over it", "Verzierung, um sie auszubauen",
                                  "украшение, чтобы улучшить его"),
    "spot_decoration_confirm": ("Tap the spot again to build here", "Tippe noch einmal, um hier zu bauen",
                                "Нажмите ещё раз, чтобы строить здесь"),
})

# --- the castle shop's panel and the sea trade port ---
TEXTS.update({
    "castle_village_needed": ("finished villages", "vollendete Dörfer", "завершённых деревень"),
    "castle_village_needed_one": ("finished village", "vollendetes Dorf", "завершённая деревня"),
    "castle_village_needed_few": ("finished villages", "vollendete Dörfer", "завершённые деревни"),
    "sh_decoration_land_t": ("A decoration of the land: the castle's tax grows to",
                             "Eine Verzierung des Landes: Die Burgsteuer steigt auf",
                             "Украшение земли: налог замка вырастет до"),
    "sh_castle_t": ("A part of the castle: the castle's tax grows to", "Ein Teil der Burg: Die Burgsteuer steigt auf",
                    "Часть замка: налог замка вырастет до"),
    "t_sell_resource": ("Sell one", "Eins verkaufen", "Продать одну"),
    "t_buy_resource": ("Buy one", "Eins kaufen", "Купить одну"),
    "castle_send_b": ("Send", "Senden", "Отправить"),
    "castle_send_h": ("The castle needs this resource", "Die Burg braucht diesen Rohstoff", "Замку нужен этот ресурс"),
    "castle_required": ("Still needed:", "Noch gebraucht:", "Ещё нужно:"),
    "trade_offer_h": ("Trade port", "Handelshafen", "Торговый порт"),
    "trade_offer_b": ("Trade", "Handeln", "Обменять"),
    "trade_offer_skip": ("New ships with other offers:", "Neue Schiffe mit anderen Angeboten:",
                         "Новые корабли с другими предложениями:"),
})

# --- the almanac: its pages' headings and notes, the puzzlepedia's lines,
# the research panel and the museum ---
TEXTS.update({
    "alm_legend": ("Legend", "Legende", "Легенда"),
    "alm_finished_text": ("Every endless challenge of this village is done. Well played!",
                          "Alle endlosen Aufgaben dieses Dorfes sind erledigt. Gut gespielt!",
                          "Все бесконечные задания этой деревни выполнены. Отличная игра!"),
    "alm_caravan": ("The caravan's journey", "Die Reise der Karawane", "Путь каравана"),
    "caravan_or": ("or", "oder", "или"),
    "alm_build_museum": ("Find the items of a collection in the chests of the boards, and the museum fills.",
                         "Finde die Stücke einer Sammlung in den Truhen der Felder, und das Museum füllt sich.",
                         "Находите предметы коллекций в сундуках, и музей наполнится."),
    "collection_only_in_village": ("Found only in:", "Nur zu finden in:", "Встречается только в:"),
    "museum_tut_1": ("Chests hide treasures", "Truhen bergen Schätze", "Сундуки хранят сокровища"),
    "museum_tut_2": ("Open the chests you find on the boards: each holds an item of a collection.",
                     "Öffne die Truhen auf den Feldern: Jede birgt ein Stück einer Sammlung.",
                     "Открывайте сундуки на полях: в каждом предмет коллекции."),
    "museum_tut_3": ("Complete a collection", "Vervollständige eine Sammlung", "Соберите коллекцию"),
    "museum_tut_4": ("Five items make a collection; a complete one pays its reward here.",
                     "Fünf Stücke ergeben eine Sammlung; eine vollständige zahlt hier ihre Belohnung.",
                     "Пять предметов составляют коллекцию; за полную здесь дают награду."),
    "puzzle_unknown": ("Unknown", "Unbekannt", "Неизвестно"),
    "puzzle_type_rare": ("Rare", "Selten", "Редкий"),
    "puzzle_set": ("Active", "Aktiv", "Активный"),
    "puzzle_unlock_now": ("Unlock now:", "Jetzt freischalten:", "Открыть сейчас:"),
    "puzzle_unlocked_1": ("Discovered by chaining this piece:", "Entdeckt durch Ketten dieses Teils:",
                          "Открывается цепочками из этой фишки:"),
    "puzzle_unlocked_2": ("Make long chains of", "Bilde lange Ketten aus", "Собирайте длинные цепочки из"),
    "puzzle_unlocked_2_h": ("Discovery", "Entdeckung", "Открытие"),
    "puzzle_unlocked_2_t1": ("Make", "Bilde noch", "Соберите ещё"),
    "puzzle_unlocked_2_t2": ("more long chains of", "lange Ketten aus", "длинных цепочек из"),
    "puzzle_unlocked_3": ("Discovered by a challenge.", "Wird durch eine Aufgabe entdeckt.", "Открывается заданием."),
    "puzzle_unlocked_4": ("Discovered in another village.", "Wird in einem anderen Dorf entdeckt.",
                          "Открывается в другой деревне."),
    "puzzle_unlocked_5": ("Found in presents.", "Steckt in Geschenken.", "Встречается в подарках."),
    "puzzle_unlocked_6": ("Found in the bushes of the village.", "Steckt in den Büschen des Dorfes.",
                          "Находится в кустах деревни."),
    "puzzle_unlocked_7": ("A rare find: buy it from the traders.", "Ein seltener Fund: Kaufe ihn den Händlern ab.",
                          "Редкая находка: купите её у торговцев."),
    "puzzle_unlocked_challenge": ("Or complete its challenge", "Oder erfülle ihre Aufgabe", "Или выполните задание"),
    "puzzle_info_unknown": ("Unknown", "Unbekannt", "Неизвестно"),
    "puzzle_info_unlock": ("Can unlock", "Kann freischalten", "Может открыть"),
    "puzzle_info_unlock2": ("when chained in long chains.", "in langen Ketten.", "в длинных цепочках."),
    "puzzle_info_collect": ("for each one collected", "für jedes gesammelte", "за каждую собранную"),
    "pf_1": ("Attracts its neighbours.", "Zieht seine Nachbarn an.", "Притягивает соседей."),
    "pf_2": ("Pushes its neighbours away.", "Stößt seine Nachbarn ab.", "Отталкивает соседей."),
    "pf_3": ("Blooms in every season.", "Blüht zu jeder Jahreszeit.", "Цветёт в любое время года."),
    "pf_4": ("A chain takes every one on the board.", "Eine Kette nimmt alle auf dem Feld.",
             "Цепочка забирает все такие с поля."),
    "pf_5": ("Grows slowly.", "Wächst langsam.", "Растёт медленно."),
    "pf_57": ("Falls from above.", "Fällt von oben.", "Падает сверху."),
    "pf_65": ("Cannot be moved.", "Lässt sich nicht bewegen.", "Нельзя сдвинуть."),
    "pf_67": ("Yields a resource.", "Liefert einen Rohstoff.", "Даёт ресурс."),
    "pf_69": ("Changes with the seasons.", "Wechselt mit den Jahreszeiten.", "Меняется с временами года."),
    "pf_86": ("Yields coal.", "Liefert Kohle.", "Даёт уголь."),
    "ch_collect": ("Collect", "Sammle", "Соберите"),
    "ch_left_1": ("(", "(", "("),
    "ch_left_2": ("left)", "übrig)", "осталось)"),
    "puzzle_speedup": ("Finish now:", "Sofort fertig:", "Завершить сейчас:"),
    "puzzle_button_research": ("Research", "Erforschen", "Исследовать"),
    "puzzle_no_research": ("This piece cannot be researched here.", "Dieses Teil kann hier nicht erforscht werden.",
                           "Эту фишку здесь нельзя исследовать."),
    "not_researched_h": ("In research", "In Erforschung", "Исследуется"),
    "not_researched_t": ("Collect this piece to finish its research.", "Sammle dieses Teil, um es fertig zu erforschen.",
                         "Собирайте эту фишку, чтобы завершить исследование."),
    "unknown_resource_h": ("Unknown resource", "Unbekannter Rohstoff", "Неизвестный ресурс"),
    "unknown_resource_t": ("Discover more pieces to learn where it comes from.",
                           "Entdecke mehr Teile, um zu erfahren, woher er kommt.",
                           "Открывайте новые фишки, чтобы узнать, откуда он."),
})
# The puzzlepedia heads every group of pieces with its name ("puzzle_group_"
# + the group's id): the name of its one piece, or of what its pieces share.
GROUP_NAMES = {
    4: ("Grain", "Getreide", "Зерно"),
    7: ("Flock", "Herde", "Стадо"),
}
for name_key, group in sorted(puzzle_groups().items(), key=lambda item: item[1]):
    piece = name_key[len("puzzle_"):]
    if group in GROUP_NAMES:
        TEXTS["puzzle_group_%d" % group] = GROUP_NAMES[group]
    elif piece in PIECES:
        TEXTS.setdefault("puzzle_group_%d" % group, PIECES[piece][0])
# --- the shop: the special offer popup, the ad building and its reward ---
TEXTS.update({
    "inapp_offer_popup_h": ("Special offer", "Sonderangebot", "Специальное предложение"),
    "inapp_onetime_h": ("Only once", "Nur einmal", "Только один раз"),
    "inapp_offer_close_h": ("Leave the offer?", "Angebot verlassen?", "Отказаться от предложения?"),
    "inapp_offer_close_t": ("This offer will not come back once you close it.",
                            "Dieses Angebot kommt nicht wieder, wenn du es schließt.",
                            "Это предложение не вернётся, если вы его закроете."),
    "inapp_offer_close_yes": ("Close it", "Schließen", "Закрыть"),
    "inapp_offer_close_back": ("Back", "Zurück", "Назад"),
    "german_ad_content": ("Watch a short video for a reward?", "Ein kurzes Video für eine Belohnung ansehen?",
                          "Посмотреть короткое видео за награду?"),
    "ad_reward_h": ("Thank you for watching!", "Danke fürs Zuschauen!", "Спасибо за просмотр!"),
    "ad_reward_collect": ("Collect", "Einsammeln", "Забрать"),
})

# --- the coat of arms, the almanac's kingdom page and the naming popups ---
TEXTS.update({
    "coat_of_arms_h": ("Coat of arms", "Wappen", "Герб"),
    "lm_done": ("Done", "Fertig", "Готово"),
    "coat_level": ("A crest you may choose when your kingdom grows a level.",
                   "Ein Wappenbild zur Wahl, wenn dein Königreich eine Stufe aufsteigt.",
                   "Этот знак можно выбрать, когда королевство поднимется на уровень."),
    "coat_achievement": ("Earned with an achievement.", "Wird mit einem Erfolg verdient.",
                         "Достаётся за достижение."),
    "coat_puzzle": ("Research the right puzzle to earn it.", "Erforsche das richtige Puzzleteil, um es zu bekommen.",
                    "Исследуйте нужную фишку, чтобы получить его."),
    "coat_iap": ("Comes with an offer of the shop.", "Gibt es mit einem Angebot im Laden.",
                 "Входит в предложение магазина."),
    "stats_kingdom_total": ("Badges:", "Abzeichen:", "Значки:"),
    # The page of one's own kingdom and a friend's say it the same way: the
    # kingdom is named as "the" kingdom, whosever it is.
    "stats_kingdom_01": ("The kingdom has", "Das Königreich hat", "В королевстве"),
    # Each piece after a number takes the number's plural form: the key itself
    # is the general plural ("many" in Russian and Polish), "_one" the form for
    # one, "_few" the Russian and Polish form for 2 to 4.
    "stats_kingdom_02": ("buildings in", "Gebäude in", "построек в"),
    "stats_kingdom_02_one": ("building in", "Gebäude in", "постройка в"),
    "stats_kingdom_02_few": ("buildings in", "Gebäude in", "постройки в"),
    "stats_kingdom_03": ("villages, with", "Dörfern, mit", "деревнях и"),
    "stats_kingdom_03_one": ("village, with", "Dorf, mit", "деревне и"),
    "stats_kingdom_03_few": ("villages, with", "Dörfern, mit", "деревнях и"),
    "stats_kingdom_04": ("workers. The treasury holds", "Arbeitern. Die Schatzkammer hält", "работников. В казне"),
    "stats_kingdom_04_one": ("worker. The treasury holds", "Arbeiter. Die Schatzkammer hält", "работник. В казне"),
    "stats_kingdom_04_few": ("workers. The treasury holds", "Arbeitern. Die Schatzkammer hält", "работника. В казне"),
    "stats_kingdom_05": ("gold and", "Gold und", "золотых и"),
    "stats_kingdom_05_one": ("gold and", "Gold und", "золотой и"),
    "stats_kingdom_05_few": ("gold and", "Gold und", "золотых и"),
    "stats_kingdom_06": ("runes; the storehouses", "Runen; die Lager", "рун; на складах"),
    "stats_kingdom_06_one": ("rune; the storehouses", "Rune; die Lager", "руна; на складах"),
    "stats_kingdom_06_few": ("runes; the storehouses", "Runen; die Lager", "руны; на складах"),
    "stats_kingdom_07": ("resources and", "Rohstoffe und", "ресурсов и"),
    "stats_kingdom_07_one": ("resource and", "Rohstoff und", "ресурс и"),
    "stats_kingdom_07_few": ("resources and", "Rohstoffe und", "ресурса и"),
    "stats_kingdom_08": ("tools.", "Werkzeuge.", "инструментов."),
    "stats_kingdom_08_one": ("tool.", "Werkzeug.", "инструмент."),
    "stats_kingdom_08_few": ("tools.", "Werkzeuge.", "инструмента."),
    "stats_kingdom_09": ("You have discovered", "Du hast", "Вы открыли"),
    "stats_kingdom_10": ("puzzles of the land and", "Puzzleteile des Landes und", "фишек суши и"),
    "stats_kingdom_10_one": ("puzzle of the land and", "Puzzleteil des Landes und", "фишку суши и"),
    "stats_kingdom_10_few": ("puzzles of the land and", "Puzzleteile des Landes und", "фишки суши и"),
    "stats_kingdom_11": ("of the sea.", "des Meeres entdeckt.", "фишек моря."),
    "stats_kingdom_11_one": ("of the sea.", "des Meeres entdeckt.", "фишку моря."),
    "stats_kingdom_11_few": ("of the sea.", "des Meeres entdeckt.", "фишки моря."),
    "kingdom_is": ("Rank:", "Rang:", "Ранг:"),
    "hq_of": ("Seat of", "Sitz von", "Резиденция"),
    "enter_kingdom_name_h": ("Name your kingdom", "Benenne dein Königreich", "Назовите королевство"),
    "enter_village_name_h": ("Name your village", "Benenne dein Dorf", "Назовите деревню"),
    "default_kingdom_name": ("Marlwick", "Marlwick", "Марлвик"),
})

# --- the challenge rows, the generic challenges page and the daily reward ---
TEXTS.update({
    "ch_done": ("(done)", "(erledigt)", "(готово)"),
    "ch_reward": ("Reward:", "Belohnung:", "Награда:"),
    "ch_new_in": ("New challenge in", "Neue Aufgabe in", "Новое задание через"),
    "ch_speed_up": ("Now:", "Sofort:", "Сейчас:"),
    "alm_challenges": ("Challenges", "Aufgaben", "Задания"),
    "t_collect_challenges": ("Collect the rewards of your finished challenges!",
                             "Hole dir die Belohnungen deiner erledigten Aufgaben!",
                             "Заберите награды за выполненные задания!"),
    "t_no_challenges_in_queue": ("No more challenges are waiting for now.", "Im Moment warten keine weiteren Aufgaben.",
                                 "Пока новых заданий нет."),
    "t_no_challenges": ("There are no challenges here.", "Hier gibt es keine Aufgaben.", "Здесь нет заданий."),
    "t_skip_challenges": ("New challenges:", "Neue Aufgaben:", "Новые задания:"),
    "alm_quests": ("Story", "Geschichte", "История"),
    "quests_after_h": ("No challenges now", "Gerade keine Aufgaben", "Сейчас заданий нет"),
    "quests_after_t": ("New challenges will come with the story.", "Neue Aufgaben kommen mit der Geschichte.",
                       "Новые задания появятся по ходу истории."),
    "dailyreward_h": ("Daily reward", "Tägliche Belohnung", "Ежедневная награда"),
    "dailyreward_day": ("Day", "Tag", "День"),
    "dailyreward_claim": ("Claim", "Abholen", "Забрать"),
    "dailyreward_specialprize_h": ("Special prize", "Sonderpreis", "Особый приз"),
    "dailyreward_specialprize_1": ("Come back on day", "Komm an Tag", "Возвращайтесь в день"),
    "dailyreward_specialprize_2": ("for a special prize:", "für einen Sonderpreis wieder:", "за особым призом:"),
})



# --- the royal quests page, its rows, the choice of a new quest and the
# quest actions' confirmations and warnings ---
TEXTS.update({
    "sq_header": ("Royal quests", "Königliche Aufträge", "Королевские задания"),
    "sq_no_connection": ("Log in to play royal quests with your friends.",
                         "Melde dich an, um königliche Aufträge mit Freunden zu spielen.",
                         "Войдите, чтобы выполнять королевские задания с друзьями."),
    "sq_start_button": ("Start", "Starten", "Начать"),
    "sq_join": ("Join", "Mitmachen", "Присоединиться"),
    "sq_waiting": ("Waiting for the others", "Warte auf die anderen", "Ждём остальных"),
    "sq_quest_failed": ("Quest failed", "Auftrag gescheitert", "Задание провалено"),
    "sq_quest_abandoned": ("Quest abandoned", "Auftrag aufgegeben", "Задание брошено"),
    "ch_reward": ("Reward:", "Belohnung:", "Награда:"),
    "sq_max_1_a": ("You can play", "Du kannst", "Можно сыграть"),
    "sq_max_1_b": ("quests a day", "Aufträge am Tag spielen", "заданий в день"),
    "sq_max_1_b_one": ("quest a day", "Auftrag am Tag spielen", "задание в день"),
    "sq_max_1_b_few": ("quests a day", "Aufträge am Tag spielen", "задания в день"),
    "sq_max_2_a": ("You have played all", "Du hast alle", "Вы сыграли все"),
    "sq_max_2_b": ("quests of today", "Aufträge von heute gespielt", "заданий на сегодня"),
    "sq_max_2_b_one": ("quest of today", "Auftrag von heute gespielt", "задание на сегодня"),
    "sq_max_2_b_few": ("quests of today", "Aufträge von heute gespielt", "задания на сегодня"),
    "sq_max_3": ("Come back tomorrow for more.", "Komm morgen für mehr wieder.", "Возвращайтесь завтра."),
    "sq_start_quest": ("Start a royal quest and ask your friends to help you!",
                       "Starte einen königlichen Auftrag und bitte deine Freunde um Hilfe!",
                       "Начните королевское задание и позовите друзей на помощь!"),
    "sq_next_quests": ("New quests can be started in", "Neue Aufträge gibt es in", "Новые задания будут через"),
    "rq_no_join_without_internet": ("No connection", "Keine Verbindung", "Нет соединения"),
    "sq_collected": ("Collected:", "Gesammelt:", "Собрано:"),
    "sq_firstplace": ("First place:", "Erster Platz:", "Первое место:"),
    "sq_help_bubble": ("Join this quest to help your friend!", "Mach mit und hilf deinem Freund!",
                       "Присоединяйтесь и помогите другу!"),
    "sq_new_quest_h": ("Choose a new quest", "Wähle einen neuen Auftrag", "Выберите новое задание"),
    "sq_force_enter_header": ("Your quest is waiting", "Dein Auftrag wartet", "Ваше задание ждёт"),
    "sq_force_enter_body": ("You have not played your royal quest yet. Play it now!",
                            "Du hast deinen königlichen Auftrag noch nicht gespielt. Spiele ihn jetzt!",
                            "Вы ещё не сыграли своё королевское задание. Сыграйте сейчас!"),
    "sq_cancel_h": ("Abandon the quest?", "Auftrag aufgeben?", "Бросить задание?"),
    "sq_cancel_t": ("Your friends' progress in this quest will be lost.",
                    "Der Fortschritt deiner Freunde in diesem Auftrag geht verloren.",
                    "Прогресс ваших друзей в этом задании будет потерян."),
    "sq_warning": ("Warning", "Achtung", "Внимание"),
    "sq_server_sync_failed": ("The server could not be reached. Try again later.",
                              "Der Server ist nicht erreichbar. Versuche es später noch einmal.",
                              "Сервер недоступен. Попробуйте позже."),
    "sq_quest_not_available": ("This quest is not available any more.", "Dieser Auftrag ist nicht mehr verfügbar.",
                               "Это задание больше недоступно."),
    "sq_waiting_for_server": ("Waiting for the server...", "Warte auf den Server...", "Ждём сервер..."),
})

# --- the notices of a hired worker and a completed challenge ---
TEXTS.update({
    "hired_text": ("A new worker has joined the village!", "Ein neuer Arbeiter ist ins Dorf gezogen!",
                   "В деревню пришёл новый работник!"),
    "ch_popup_completed": ("Challenge completed!", "Aufgabe erfüllt!", "Задание выполнено!"),
    # the courier's news in the village
    "gift_received": ("Your friends have sent you presents!", "Deine Freunde haben dir Geschenke geschickt!",
                      "Друзья прислали вам подарки!"),
    "sq_notif_almostdone": ("My royal quest is almost done. Lend me a hand!",
                            "Mein königlicher Auftrag ist fast geschafft. Hilf mir!",
                            "Моё королевское задание почти выполнено. Помогите!"),
    "sq_notif_lastplace": ("One place is left in my royal quest. Join me!",
                           "In meinem königlichen Auftrag ist noch ein Platz frei. Mach mit!",
                           "В моём королевском задании осталось одно место. Присоединяйтесь!"),
    "sq_notif_newquest": ("I have started a new royal quest. Help me!",
                          "Ich habe einen neuen königlichen Auftrag begonnen. Hilf mir!",
                          "Я начал новое королевское задание. Помогите!"),
    "sq_help_button": ("Help", "Helfen", "Помочь"),
    "herold_social_quest": ("Hear ye! A royal quest you joined is over. Come and see!",
                            "Hört, hört! Ein königlicher Auftrag, bei dem du dabei warst, ist vorbei. Sieh nach!",
                            "Слушайте! Королевское задание, в котором вы участвовали, завершено. Загляните!"),
})


# --- the kingdom map's popups: the caravan at a roadblock, the castle's
# story page and a village's portal ---
TEXTS.update({
    "k_roadblock": ("Roadblock", "Hindernis", "Преграда"),
    "caravan_button": ("Play", "Spielen", "Играть"),
    "castle_popup_h": ("The castle of the kingdom", "Die Burg des Königreichs", "Замок королевства"),
    "castle_popup_t": ("Your villages have grown into a kingdom. Build its castle piece by piece: every piece raises "
                       "the castle's tax.",
                       "Deine Dörfer sind zu einem Königreich gewachsen. Baue seine Burg Stück für Stück: Jedes Stück "
                       "erhöht die Burgsteuer.",
                       "Ваши деревни выросли в королевство. Стройте его замок по частям: каждая часть повышает налог "
                       "замка."),
    "b_portal_on": ("Portal", "Portal", "Портал"),
    "b_portal_on_popup_h": ("A new worker", "Ein neuer Arbeiter", "Новый работник"),
    "b_portal_on_popup": ("A worker steps through the portal to help this village.",
                          "Ein Arbeiter tritt durch das Portal, um diesem Dorf zu helfen.",
                          "Работник выходит из портала, чтобы помочь этой деревне."),
    "b_portal_on_tools_h": ("Tools", "Werkzeuge", "Инструменты"),
    "b_portal_on_tools": ("A bundle of tools for the boards of this village.",
                          "Ein Bündel Werkzeuge für die Felder dieses Dorfes.",
                          "Набор инструментов для полей этой деревни."),
})


# --- the question a board asks before the player leaves it midway ---
TEXTS.update({
    "leave_board_h": ("Leave the board?", "Das Feld verlassen?", "Покинуть поле?"),
    "leave_board_t": ("What you have not collected stays behind.", "Was du nicht gesammelt hast, bleibt zurück.",
                      "Несобранное останется здесь."),
    "leave_ok_button": ("Leave", "Verlassen", "Покинуть"),
    "_yes": ("Yes", "Ja", "Да"),
    "_no": ("No", "Nein", "Нет"),
})


# --- words the boards, the chest, the finger's hold bubble and the credits show ---
TEXTS.update({
    "t_board_blocked": ("No chain left!", "Keine Kette mehr!", "Цепочек больше нет!"),
    "h_collection": ("Collection", "Sammlung", "Коллекция"),
    "hold_t": ("Hold your finger here", "Halte den Finger hier", "Удерживай палец здесь"),
    "popup_min": ("min", "min", "мин"),
    "credits_00": ("Credits", "Mitwirkende", "Авторы"),
})


# --- the cave's entry popup, the ship's popup and its boxes ---
TEXTS.update({
    "mine_entry_h": ("The mine", "Die Mine", "Шахта"),
    "mine_entry_t": ("Pay to go down into the mine and dig for ores.",
                     "Bezahle, um in die Mine hinabzusteigen und nach Erzen zu graben.",
                     "Заплати, чтобы спуститься в шахту и добывать руду."),
    "mine_entry2_t": ("Take food down for more moves, or buy them with gold.",
                      "Nimm Essen mit für mehr Züge oder kaufe sie mit Gold.",
                      "Возьми еду для новых ходов или купи их за золото."),
    "go_to_mine": ("Go down", "Hinab", "Спуститься"),
    "sea_ok": ("Set sail", "In See stechen", "В плавание"),
    "go_to_sea_ship": ("Goods from the farm: each sails the ship further.",
                       "Waren vom Hof: Jede lässt das Schiff weiter segeln.",
                       "Товары с фермы: каждый уводит корабль дальше."),
    "go_to_sea_island": ("Goods from the mine: each finds another isle.",
                         "Waren aus der Mine: Jede findet eine weitere Insel.",
                         "Товары из шахты: каждый находит ещё один остров."),
    # Beside the greyed sail button: the ship sails once both rows carry goods.
    # The end-of-board popup's tiles are the pieces still on the board (what
    # saving the board keeps); the pieces collected are the count above them.
    "farm_finished_t": ("Left on the board", "Noch auf dem Spielfeld", "Осталось на поле"),
    "t_sea_needs_both_loads": ("Load goods from the farm and from the mine to set sail.",
                               "Lade Waren vom Hof und aus der Mine, um in See zu stechen.",
                               "Загрузите товары с фермы и из шахты, чтобы отплыть."),
})


# --- the days of a remaining time, the invitation's answer, the cloud save's log-out question ---
TEXTS.update({
    "xp_timer_days": ("d", "T.", "д"),
    "invite_confirmation_h": ("Invitations", "Einladungen", "Приглашения"),
    "gpg_save_logout_h": ("Log out", "Abmelden", "Выход"),
    "gpg_save_logout_t": ("Your progress stays saved on this device.",
                          "Dein Fortschritt bleibt auf diesem Gerät gespeichert.",
                          "Ваш прогресс останется сохранённым на этом устройстве."),
    "gpg_cloud_toggle": ("Save in the cloud", "In der Cloud speichern", "Сохранять в облаке"),
})


# --- the leaderboard's invitation row ---
TEXTS.update({
    "experience_bonus_t": ("Friends' bonus:", "Freundesbonus:", "Бонус друзей:"),
    "friends_number_left": ("(friends: ", "(Freunde: ", "(друзей: "),
    "friends_number_right": (")", ")", ")"),
    "invite_text": ("Every friend who plays makes your experience grow faster.",
                    "Jeder Freund, der mitspielt, lässt deine Erfahrung schneller wachsen.",
                    "Каждый играющий друг ускоряет рост вашего опыта."),
    "invite_text_coppa": ("Every friend who plays makes your experience grow faster.",
                          "Jeder Freund, der mitspielt, lässt deine Erfahrung schneller wachsen.",
                          "Каждый играющий друг ускоряет рост вашего опыта."),
    "invite_button": ("Invite", "Einladen", "Пригласить"),
})


# --- the question before the first shared picture: what is shared, and
# where (the seventh line is the link to the user agreement) ---
TEXTS.update({
    "shared_content_1": ("Share a picture?", "Ein Bild teilen?", "Поделиться картинкой?"),
    "shared_content_2": ("A picture of your kingdom or village goes to the service you choose.",
                         "Ein Bild deines Königreichs oder Dorfes geht an den Dienst, den du wählst.",
                         "Картинка вашего королевства или деревни уйдёт в выбранный вами сервис."),
    "shared_content_3": ("It shows your map, your coat of arms and your level.",
                         "Es zeigt deine Karte, dein Wappen und deine Stufe.",
                         "На ней видны ваша карта, ваш герб и ваш уровень."),
    "shared_content_4": ("Nothing else about you is sent with it.", "Sonst wird nichts über dich mitgeschickt.",
                         "Больше ничего о вас не отправляется."),
    "shared_content_5": ("What you post there follows that service's rules.",
                         "Was du dort zeigst, folgt den Regeln dieses Dienstes.",
                         "Опубликованное там подчиняется правилам этого сервиса."),
    "shared_content_6": ("Sharing means you agree to our terms:", "Mit dem Teilen stimmst du unseren Bedingungen zu:",
                         "Делясь, вы соглашаетесь с нашими условиями:"),
    "shared_content_7": ("User agreement", "Nutzungsvereinbarung", "Пользовательское соглашение"),
})


# --- words the code names that showed their keys: the credits page, the top
# bar's tips, the rewarded ad's bubble, the board's free-move tip, a friend's
# puzzle list, the invitation's answer, the level-up's choice, the resources'
# names and the main menu's level plate ---
TEXTS.update({
    "credits_01_1_h": ("Marlwick 2", "Marlwick 2", "Marlwick 2"),
    "credits_01_2_n": ("Made with care by a small team", "Mit Sorgfalt gemacht von einem kleinen Team",
                       "Сделано с любовью небольшой командой"),
    "credits_02_1_h": ("Game design", "Spieldesign", "Геймдизайн"),
    "credits_02_2_n": ("Villages and the kingdom", "Dörfer und Königreich", "Деревни и королевство"),
    "credits_02_3_n": ("Farm, mine and sea", "Hof, Mine und Meer", "Ферма, шахта и море"),
    "credits_02_4_n": ("Challenges and quests", "Aufgaben und Aufträge", "Задания и поручения"),
    "credits_03_1_h": ("Programming", "Programmierung", "Программирование"),
    "credits_03_5_n": ("The kiln engine", "Die Kiln-Engine", "Движок kiln"),
    "credits_03_2_n": ("Boards and pieces", "Spielfelder und Teile", "Поля и фишки"),
    "credits_03_3_n": ("Villages and the kingdom map", "Dörfer und Königreichskarte", "Деревни и карта королевства"),
    "credits_03_4_h": ("Online", "Online", "Онлайн"),
    "credits_03_4_n": ("Friends and royal quests", "Freunde und königliche Aufträge", "Друзья и королевские задания"),
    "credits_03_6_n": ("Saves in the cloud", "Spielstände in der Cloud", "Сохранения в облаке"),
    "credits_04_1_h": ("Art", "Grafik", "Графика"),
    "credits_04_2_n": ("Pieces, buildings and villagers", "Teile, Gebäude und Dorfbewohner",
                       "Фишки, здания и жители"),
    "credits_04_3_h": ("Animation", "Animation", "Анимация"),
    "credits_04_4_n": ("Walkers and workers", "Spaziergänger und Arbeiter", "Прохожие и работники"),
    "credits_04_5_n": ("Ribbons and banners", "Bänder und Banner", "Ленты и знамёна"),
    "credits_04_6_n": ("Boards and effects", "Spielfelder und Effekte", "Поля и эффекты"),
    "credits_05_1_h": ("Sound and music", "Ton und Musik", "Звук и музыка"),
    "credits_05_2_n": ("Music of the seasons", "Musik der Jahreszeiten", "Музыка времён года"),
    "credits_05_3_n": ("Sounds of the boards", "Klänge der Spielfelder", "Звуки полей"),
    "credits_06_1_h": ("Texts", "Texte", "Тексты"),
    "credits_06_2_n": ("Tales of Marlwick", "Geschichten aus Marlwick", "Сказания Марлвика"),
    "credits_061_1_h": ("Translations", "Übersetzungen", "Переводы"),
    "credits_061_2_n": ("German, Russian and Polish", "Deutsch, Russisch und Polnisch", "Немецкий, русский и польский"),
    "credits_061_3_n": ("French, Spanish and Italian", "Französisch, Spanisch und Italienisch",
                        "Французский, испанский и итальянский"),
    "credits_062_1_h": ("Testing", "Test", "Тестирование"),
    "credits_062_2_n": ("The farm", "Der Hof", "Ферма"),
    "credits_062_3_n": ("The mine", "Die Mine", "Шахта"),
    "credits_062_4_n": ("The sea", "Das Meer", "Море"),
    "credits_07_1_h": ("Production", "Produktion", "Продюсирование"),
    "credits_07_2_n": ("Plans and schedules", "Pläne und Zeitpläne", "Планы и сроки"),
    "credits_07_3_n": ("Releases", "Veröffentlichungen", "Выпуски"),
    "credits_07_4_n": ("Player support", "Spielerbetreuung", "Поддержка игроков"),
    "credits_08_1_h": ("Community", "Community", "Сообщество"),
    "credits_08_2_n": ("Everyone who plays with us", "Alle, die mit uns spielen", "Все, кто играет с нами"),
    "credits_09_1_h": ("Special thanks", "Besonderer Dank", "Особая благодарность"),
    "credits_09_2_n": ("The fishmonger of Marlwick", "Dem Fischhändler von Marlwick", "Торговцу рыбой из Марлвика"),
    "credits_10_1_h": ("The villagers", "Die Dorfbewohner", "Жители деревни"),
    "credits_10_2_n": ("The builder", "Der Baumeister", "Строитель"),
    "credits_10_3_n": ("The herald", "Der Herold", "Глашатай"),
    "credits_10_4_n": ("The bosun", "Der Bootsmann", "Боцман"),
    "credits_10_5_n": ("The farmhand", "Die Magd", "Батрачка"),
    "credits_10_6_n": ("The portal keeper", "Der Portalwächter", "Хранитель портала"),
    "credits_11_1_h": ("Thank you", "Danke", "Спасибо"),
    "credits_11_2_n": ("for playing Marlwick 2!", "fürs Spielen von Marlwick 2!", "за то, что играете в Marlwick 2!"),
    "tooltip_influence_h": ("Influence", "Einfluss", "Влияние"),
    "tooltip_influence_1_1": ("Finish your first village to win influence.",
                              "Vollende dein erstes Dorf, um Einfluss zu gewinnen.",
                              "Завершите первую деревню, чтобы получить влияние."),
    "tooltip_influence_1_2": ("With influence you open new lands on the kingdom map.",
                              "Mit Einfluss öffnest du neue Länder auf der Königreichskarte.",
                              "Влияние открывает новые земли на карте королевства."),
    "tooltip_influence_2_1": ("Your finished villages and their buildings give you influence.",
                              "Deine vollendeten Dörfer und ihre Gebäude geben dir Einfluss.",
                              "Завершённые деревни и их здания дают вам влияние."),
    "tooltip_influence_2_2": ("Spend it to open new lands on the kingdom map.",
                              "Gib ihn aus, um neue Länder auf der Königreichskarte zu öffnen.",
                              "Тратьте его, чтобы открывать новые земли на карте королевства."),
    "tooltip_influence_3_1": ("Your villages, their buildings and the portal give you influence.",
                              "Deine Dörfer, ihre Gebäude und das Portal geben dir Einfluss.",
                              "Ваши деревни, их здания и портал дают вам влияние."),
    "tooltip_influence_3_2": ("Friends who play with you add to your influence too.",
                              "Freunde, die mit dir spielen, mehren deinen Einfluss ebenfalls.",
                              "Друзья, играющие с вами, тоже добавляют влияния."),
    "tooltip_workers_h": ("Workers", "Arbeiter", "Работники"),
    "tooltip_workers_1_1": ("Free workers, and all the workers of this village.",
                            "Freie Arbeiter und alle Arbeiter dieses Dorfes.",
                            "Свободные работники и все работники этой деревни."),
    "tooltip_workers_1_2": ("Every building needs workers: hire more in the building menu.",
                            "Jedes Gebäude braucht Arbeiter: Heuere im Baumenü weitere an.",
                            "Каждому зданию нужны работники: нанимайте их в меню построек."),
    "tooltip_workers_2_2": ("Hire more in the building menu, or bring them through the portal.",
                            "Heuere im Baumenü weitere an oder hole sie durch das Portal.",
                            "Нанимайте их в меню построек или приводите через портал."),
    "tooltip_exp_h": ("Experience", "Erfahrung", "Опыт"),
    "tooltip_exp_1_1": ("Chains, buildings and challenges earn you experience.",
                        "Ketten, Gebäude und Aufgaben bringen dir Erfahrung.",
                        "Цепочки, здания и задания приносят опыт."),
    "tooltip_exp_1_2": ("Every new level opens new buildings and brings a reward.",
                        "Jede neue Stufe schaltet neue Gebäude frei und bringt eine Belohnung.",
                        "Каждый новый уровень открывает новые здания и приносит награду."),
    "fuseboxx_reward": ("Thank you for watching! Your reward:", "Danke fürs Zuschauen! Deine Belohnung:",
                        "Спасибо за просмотр! Ваша награда:"),
    "free_move_txt": ("Free move!", "Freier Zug!", "Бесплатный ход!"),
    # Laid beside the count with no blank between them: the blanks are the texts' own.
    "free_move_left1": ("(", "(noch ", "(осталось "),
    "free_move_left2": (" left)", ")", ")"),
    "next_puzzle": ("Next piece:", "Nächstes Teil:", "Следующая фишка:"),
    "hq_puzzles": ("Pieces found", "Gefundene Teile", "Найденные фишки"),
    "invite_confirmation": ("Your invitations are on their way.", "Deine Einladungen sind unterwegs.",
                            "Ваши приглашения отправлены."),
    "invite_confirmation_fail": ("The invitations could not be sent. Please try again later.",
                                 "Die Einladungen konnten nicht verschickt werden. Bitte versuche es später noch einmal.",
                                 "Не удалось отправить приглашения. Попробуйте позже."),
    "level_choose_reward": ("Choose your reward:", "Wähle deine Belohnung:", "Выберите награду:"),
    "mm_level": ("LVL", "ST.", "УР."),
    # The greeting of a new player before a hero is chosen: neither lord nor lady.
    "mm_welcome_new": ("Welcome to Marlwick!", "Willkommen in Marlwick!", "Добро пожаловать в Марлвик!"),
    "barley": ("Barley", "Gerste", "Ячмень"),
    "wool": ("Wool", "Wolle", "Шерсть"),
    "turnips": ("Turnips", "Rüben", "Репа"),
    "coal": ("Coal", "Kohle", "Уголь"),
    "copper": ("Copper", "Kupfer", "Медь"),
    "silver": ("Silver", "Silber", "Серебро"),
    "gold": ("Gold", "Gold", "Золото"),
    "kelp": ("Kelp", "Tang", "Водоросли"),
    "free_workers": ("Free workers", "Freie Arbeiter", "Свободные работники"),
    "influence": ("Influence", "Einfluss", "Влияние"),
})


# The languages written beside English, German and Russian come from one file
# of translations per language under tools/texts/ ("<language>.txt"): a line
# "key|text", or "key|text|alternative text" where the alternative form (for a
# female player) differs; "#" starts a comment line. They apply to every row,
# ours and kept ones alike. A row without a line in a language takes the text
# of a row with the same English, German and Russian that has one, and else
# stays English there (the content test names every such row).
TRANSLATED = ["pl", "ko", "fr", "zh_hans", "zh_hant", "es", "it"]
TRANSLATIONS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "texts")


def read_translations(language):
    path = os.path.join(TRANSLATIONS_DIR, language + ".txt")
    texts = {}
    if not os.path.exists(path):
        return texts
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().splitlines(), 1):
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("|")
            assert len(cells) in (2, 3) and cells[0] and cells[1], "%s:%d: %r" % (path, number, line)
            assert '"' not in line, "%s:%d: a double quote is removed when the table is read" % (path, number)
            key = cells[0].lower()
            assert key not in texts, "%s:%d: %s twice" % (path, number, key)
            texts[key] = (cells[1], cells[2] if len(cells) == 3 else "")
    return texts


def cells_of(key, texts):
    """The twenty text cells of one of our rows, before translation."""
    en, de, ru = texts
    for text in texts:
        assert "|" not in text and "\n" not in text and '"' not in text, (key, text)
    cells = {"en": (en, ""), "de": (de, ""), "ru": (ru, "")}
    return [cells.get(l, (en, ""))[i] for l in LANGUAGES for i in (0, 1)]


def translate(rows, translations):
    """Fills the translated languages' cells of every row; returns, per
    language, the keys left in English."""
    missing = {language: [] for language in TRANSLATED}
    by_triple = {}
    for language in TRANSLATED:
        for key, cells in rows:
            found = translations[language].get(key)
            if found:
                by_triple.setdefault((language, cells[0], cells[2], cells[14]), found)
    for key, cells in rows:
        for language in TRANSLATED:
            found = translations[language].get(key) or by_triple.get((language, cells[0], cells[2], cells[14]))
            at = 2 * LANGUAGES.index(language)
            if found:
                cells[at], cells[at + 1] = found
            else:
                cells[at], cells[at + 1] = cells[0], cells[1]
                missing[language].append(key)
    return missing


def main():
    with open(ROOT, encoding="utf-8", newline="") as f:
        lines = f.read().replace("\r\n", "\n").split("\n")
    kept, seen = [], set()
    for line in lines[1:]:
        if not line:
            continue
        key, _, rest = line.partition("|")
        key = key.lower()
        if key in TEXTS or key in seen:
            continue
        seen.add(key)
        kept.append((key, rest.split("|")))
    ours = [(key, cells_of(key, texts)) for key, texts in TEXTS.items()]
    translations = {language: read_translations(language) for language in TRANSLATED}
    missing = translate(kept + ours, translations)
    for language, keys in missing.items():
        if keys:
            print("make_texts: %d rows have no %s text yet (English shows): %s"
                  % (len(keys), language, ", ".join(keys[:8]) + (" ..." if len(keys) > 8 else "")))
    with open(ROOT, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join([HEADER] + [key + "|" + "|".join(cells) for key, cells in kept + ours]))


if __name__ == "__main__":
    main()
