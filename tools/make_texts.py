#!/usr/bin/env python3
"""Writes the texts our tables name into Resources/Config/stringdb.csv, in
English, German and Russian (the other languages show the English text).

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
    TEXTS["puzzle_" + name + "_collect"] = COLLECT
    TEXTS["puzzle_" + name + "_cantcollect"] = CANT_COLLECT

# --- entities (key + "_name" and "_desc"), castle parts ---
ENTITIES = {
    "town_hall": (("Town Hall", "Rathaus", "Ратуша"),
                  ("The heart of the village; it opens new buildings.", "Das Herz des Dorfes; es schaltet neue Gebäude frei.",
                   "Сердце деревни; открывает новые здания.")),
    "signpost": (("Signpost", "Wegweiser", "Указатель"),
                 ("Shows the village's name to every traveller.", "Zeigt jedem Reisenden den Namen des Dorfes.",
                  "Показывает путникам имя деревни.")),
    "fields": (("Fields", "Felder", "Поля"),
               ("The village's fields: tap them to go farming.", "Die Felder des Dorfes: tippe sie an, um zu ernten.",
                "Поля деревни: нажми, чтобы отправиться на ферму.")),
    "mine_entrance": (("Mine Entrance", "Mineneingang", "Вход в шахту"),
                      ("The way down into the mine.", "Der Weg hinab in die Mine.", "Путь вниз, в шахту.")),
    "harbour": (("Harbour", "Hafen", "Гавань"),
                ("Where the ship sets sail.", "Hier sticht das Schiff in See.", "Отсюда корабль выходит в море.")),
    "granary": (("Granary", "Kornspeicher", "Амбар"),
                ("Stores the grain of the fields.", "Lagert das Korn der Felder.", "Хранит зерно с полей.")),
    "sheepfold": (("Sheepfold", "Schafstall", "Овчарня"),
                  ("Keeps the flock and its wool.", "Beherbergt die Herde und ihre Wolle.", "Укрывает стадо и его шерсть.")),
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
    "lantern": (("Lantern", "Laterne", "Фонарь"),
                ("Lights up the dark corners of the mine.", "Erhellt die dunklen Winkel der Mine.",
                 "Освещает тёмные углы шахты.")),
    "castle_keep": (("Keep", "Bergfried", "Донжон"),
                    ("The first stone of your castle; it raises the land's bonus.",
                     "Der erste Stein deiner Burg; er erhöht den Bonus des Landes.",
                     "Первый камень вашего замка; повышает бонус земли.")),
    "castle_tower": (("Tower", "Turm", "Башня"),
                     ("Watches over the villages and speeds their work.", "Wacht über die Dörfer und beschleunigt ihre Arbeit.",
                      "Охраняет деревни и ускоряет их работу.")),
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
    "ch_collect_clover": ("Collect clovers.", "Sammle Klee.", "Соберите клевер."),
    "ch_build_granary": ("Build a granary.", "Baue einen Kornspeicher.", "Постройте амбар."),
    "ch_gather_barley": ("Gather barley.", "Sammle Gerste.", "Соберите ячмень."),
    "ch_unlock_spelt": ("Discover spelt.", "Entdecke Dinkel.", "Откройте полбу."),
    "ch_enter_mine": ("Go down into the mine.", "Steig in die Mine hinab.", "Спуститесь в шахту."),
    "ch_collect_copper": ("Dig up copper ore.", "Grabe Kupfererz aus.", "Добудьте медную руду."),
    "ch_sink_pirates": ("Sink pirate ships.", "Versenke Piratenschiffe.", "Потопите пиратские корабли."),
    "ch_caravan_harvest": ("Bring in clovers for the caravan.", "Bring Klee für die Karawane ein.",
                           "Соберите клевер для каравана."),
    "ch_caravan_coal": ("Load coal onto the caravan.", "Lade Kohle auf die Karawane.",
                        "Погрузите уголь в караван."),
    "ch_caravan_shallows": ("Chart the shallows for the caravan.", "Vermiss die Untiefen für die Karawane.",
                            "Нанесите отмели на карту для каравана."),
    "rq_clover_feast": ("The royal feast needs clovers.", "Das königliche Fest braucht Klee.",
                        "Для королевского пира нужен клевер."),
    "rq_copper_rush": ("The crown wants copper ore.", "Die Krone verlangt Kupfererz.",
                       "Корона требует медной руды."),
    "rq_pirate_hunt": ("Hunt down pirate ships.", "Mache Jagd auf Piratenschiffe.",
                       "Выследите пиратские корабли."),
    # achievements
    "ach_farmer": ("Farmer", "Bauer", "Фермер"),
    "ach_farmer_d": ("Collect farm pieces.", "Sammle Teile auf dem Feld.", "Собирайте фишки на ферме."),
    "ach_miner": ("Miner", "Bergmann", "Шахтёр"),
    "ach_miner_d": ("Collect pieces in the mine.", "Sammle Teile in der Mine.", "Собирайте фишки в шахте."),
    "ach_sailor": ("Sailor", "Seefahrer", "Мореход"),
    "ach_sailor_d": ("Sail the seas.", "Befahre die Meere.", "Бороздите моря."),
    "badge_builder": ("Builder", "Baumeister", "Строитель"),
    "badge_builder_d": ("Put up buildings in your villages.", "Errichte Gebäude in deinen Dörfern.",
                        "Возводите здания в своих деревнях."),
    "badge_builder_2": ("Master Builder", "Großer Baumeister", "Мастер-строитель"),
    "badge_builder_2_d": ("Put up many more buildings.", "Errichte noch viel mehr Gebäude.",
                          "Возведите ещё больше зданий."),
    "ach_retired": ("Well Earned Rest", "Wohlverdiente Ruhe", "Заслуженный отдых"),
    "ach_retired_d": ("Finish a village.", "Vollende ein Dorf.", "Завершите деревню."),
    # collections
    "collection_harvest_tools": ("Harvest Tools", "Erntewerkzeug", "Орудия жатвы"),
    "collection_miners_lamp": ("Miner's Lamp", "Grubenlampe", "Шахтёрская лампа"),
    "collection_ship_in_bottle": ("Ship in a Bottle", "Buddelschiff", "Корабль в бутылке"),
    "collection_old_coins": ("Old Coins", "Alte Münzen", "Старинные монеты"),
    # caravans
    "caravan_text_1": ("A merchant caravan needs coal from the mine.", "Eine Händlerkarawane braucht Kohle aus der Mine.",
                       "Купеческому каравану нужен уголь из шахты."),
    "caravan_text_2": ("The caravan waits for ore before it sets off.", "Die Karawane wartet auf Erz, bevor sie aufbricht.",
                       "Караван ждёт руду, прежде чем отправиться в путь."),
    "caravan_text_3": ("A sea caravan sails for the far islands.", "Eine Seekarawane segelt zu den fernen Inseln.",
                       "Морской караван отплывает к дальним островам."),
    # kingdom levels
    "kingdom_title_1": ("Hamlet", "Weiler", "Хутор"),
    "kingdom_text_1": ("Your kingdom begins with a single village.", "Dein Königreich beginnt mit einem einzigen Dorf.",
                       "Ваше королевство начинается с одной деревни."),
    "kingdom_title_2": ("Barony", "Baronie", "Баронство"),
    "kingdom_text_2": ("Word of your villages spreads across the land.", "Die Kunde von deinen Dörfern verbreitet sich im Land.",
                       "Слава о ваших деревнях идёт по всей земле."),
    "kingdom_title_3": ("Kingdom", "Königreich", "Королевство"),
    "kingdom_text_3": ("The crown itself looks to your lands.", "Die Krone selbst blickt auf deine Länder.",
                       "Сама корона смотрит на ваши земли."),
    # land spots
    "village_name_1": ("Meadowbrook", "Wiesenbach", "Луговой Ручей"),
    "village_name_2": ("Millford", "Mühlfurt", "Мельничный Брод"),
    "village_name_3": ("Stonereach", "Steinweiler", "Каменный Край"),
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
    "dlg_caravan_arrived": ("The caravan has arrived safely!", "Die Karawane ist sicher angekommen!",
                            "Караван благополучно прибыл!"),
    "dlg_rune_research": ("Runes can speed up your research.", "Runen können deine Forschung beschleunigen.",
                          "Руны могут ускорить ваши исследования."),
    "dlg_pirates_0": ("Pirates on the horizon!", "Piraten am Horizont!", "Пираты на горизонте!"),
    "dlg_pirates_1": ("They are after our cargo!", "Sie sind hinter unserer Ladung her!", "Они охотятся за нашим грузом!"),
    "dlg_pirates_2": ("Send the waves against them!", "Schick ihnen die Wellen entgegen!", "Обрушьте на них волны!"),
    "dlg_pirates_3": ("One more hit and she sinks!", "Noch ein Treffer und sie sinkt!", "Ещё удар, и он пойдёт ко дну!"),
    "dlg_pirates_4": ("Their admiral is coming!", "Ihr Admiral kommt!", "Идёт их адмирал!"),
    "dlg_pirates_5": ("The sea is ours again.", "Das Meer gehört wieder uns.", "Море снова наше."),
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
    "inapp_connecting_t": ("Connecting to the store...", "Verbindung zum Laden...", "Подключение к магазину..."),
    "xp_timer_hours": ("h", "Std.", "ч"),
    "xp_timer_minutes": ("min", "Min.", "мин"),
    "facebook": ("Like", "Gefällt mir", "Нравится"),
    "twitter": ("Follow", "Folgen", "Подписаться"),
    "rate": ("Rate", "Bewerten", "Оценить"),
    "cross_promotion": ("Play", "Spielen", "Играть"),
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


def row(key, texts):
    en, de, ru = texts
    cells = {"en": en, "de": de, "ru": ru}
    for text in texts:
        assert "|" not in text and "\n" not in text and '"' not in text, (key, text)
    return key + "|" + "|".join("%s|" % cells.get(l, en) for l in LANGUAGES)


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
        kept.append(key + "|" + rest)
    ours = [row(key, texts) for key, texts in TEXTS.items()]
    with open(ROOT, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join([HEADER] + kept + ours))


if __name__ == "__main__":
    main()
