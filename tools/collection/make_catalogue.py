#!/usr/bin/env python3
"""Writes the item catalogue, the stories and the interface texts of the three languages.

    python3 tools/collection/make_catalogue.py           # writes assets/collection and assets/language
    python3 tools/collection/make_catalogue.py --check   # exit 1 if a committed file is out of date

Kinds, item types and recipes are written once here; only the texts differ per language.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LANGS = ("CN", "EN", "AR")

# (field, kind value, item type). Item types: 0 Material, 1 Key, 2 DesignDrawing.
KINDS = [
    ("coin", 0, 0), ("key", 1, 1), ("oakWood", 2, 0), ("birchWood", 3, 0),
    ("whiteCrystal", 4, 0), ("yellowCrystal", 5, 0), ("redCrystal", 6, 0), ("wool", 7, 0),
    ("bed", 8, 2), ("refrigerator", 9, 2), ("carpet", 10, 2), ("potted", 11, 2), ("chair", 12, 2),
    ("book", 13, 2), ("alarmClock", 14, 2), ("penContainer", 15, 2), ("mirror", 16, 2),
    ("lamp", 17, 2), ("duckToy", 18, 2), ("mouseToy", 19, 2), ("bearToy", 20, 2),
]

OAK, BIRCH, WHITE, YELLOW, RED, WOOL = 2, 3, 4, 5, 6, 7
# What each drawing needs. A box gives 1 to 9 of every material, so a few boxes make anything.
RECIPES = {
    "bed": [(OAK, 6), (WOOL, 4), (BIRCH, 2)],
    "refrigerator": [(WHITE, 5), (BIRCH, 3), (YELLOW, 2)],
    "carpet": [(WOOL, 6), (RED, 2)],
    "potted": [(OAK, 3), (WHITE, 1)],
    "chair": [(OAK, 4), (WOOL, 2)],
    "book": [(BIRCH, 3), (RED, 1)],
    "alarmClock": [(YELLOW, 3), (WHITE, 2), (RED, 1)],
    "penContainer": [(BIRCH, 2), (WHITE, 1)],
    "mirror": [(WHITE, 4), (OAK, 2)],
    "lamp": [(YELLOW, 4), (BIRCH, 2), (WOOL, 1)],
    "duckToy": [(YELLOW, 2), (WOOL, 3)],
    "mouseToy": [(WOOL, 3), (WHITE, 1)],
    "bearToy": [(WOOL, 5), (OAK, 1), (RED, 2)],
}

ITEMS = {
    "EN": {
        "coin": ("Coin", "A bright coin polished by the sea. Nobody on the islands sells anything, but it feels good in a pocket."),
        "key": ("Key", "An old brass key, green at the teeth. It opens one closed box."),
        "oakWood": ("Oak Wood", "Heavy, dark planks of oak, strong enough for legs and frames."),
        "birchWood": ("Birch Wood", "Pale, light birch that is easy to cut and bend."),
        "whiteCrystal": ("White Crystal", "A clear crystal, cold as sea glass, that catches every bit of light."),
        "yellowCrystal": ("Yellow Crystal", "A warm crystal with a soft glow inside, like a candle behind paper."),
        "redCrystal": ("Red Crystal", "A deep red crystal that stays warm in the hand."),
        "wool": ("Wool", "A soft bundle of spun wool, smelling faintly of sheep and rain."),
        "bed": ("Bed", "A wide bed under a patchwork quilt. Tonight someone will sleep soundly here."),
        "refrigerator": ("Refrigerator", "A humming refrigerator with a crystal cooling its shelves. The milk stays fresh for days."),
        "carpet": ("Carpet", "A thick woollen carpet with a red border. Bare feet love it."),
        "potted": ("Potted Plant", "A young plant in a wooden pot. It leans towards the window every morning."),
        "chair": ("Chair", "A sturdy oak chair with a woollen cushion, just right for long talks."),
        "book": ("Book", "A book bound in birch covers. Its pages are still blank, waiting for a story."),
        "alarmClock": ("Alarm Clock", "A little alarm clock whose crystal face glows in the dark. Tick, tock."),
        "penContainer": ("Pen Holder", "A birch cup full of pens and pencils. The desk looks tidier already."),
        "mirror": ("Mirror", "A round mirror in an oak frame. Whoever looks into it smiles a little."),
        "lamp": ("Lamp", "A lamp with a yellow crystal for a heart. It fills the room with evening light."),
        "duckToy": ("Toy Duck", "A yellow woollen duck that squeaks when you squeeze it."),
        "mouseToy": ("Toy Mouse", "A small grey woollen mouse with a long tail. Cats, beware."),
        "bearToy": ("Teddy Bear", "A soft teddy bear with button eyes, the best listener in the house."),
    },
    "CN": {
        "coin": ("金币", "被海浪打磨得闪闪发亮的金币。岛上没人做买卖，可揣在兜里总让人踏实。"),
        "key": ("钥匙", "一把旧铜钥匙，齿口泛着铜绿。能打开一个还没开过的宝箱。"),
        "oakWood": ("橡木", "沉甸甸的深色橡木板，结实耐用，做框架和桌腿正合适。"),
        "birchWood": ("白桦木", "浅色的白桦木，又轻又好用，容易切割，也容易弯折。"),
        "whiteCrystal": ("白水晶", "清透的水晶，像海玻璃一样冰凉，一丝光都能被它收进去。"),
        "yellowCrystal": ("黄水晶", "温暖的水晶，里面透着柔和的光，像纸窗后的一盏烛火。"),
        "redCrystal": ("红水晶", "深红色的水晶，握在手心里一直是暖的。"),
        "wool": ("羊毛", "一团纺好的软羊毛，隐约带着羊群和雨水的气味。"),
        "bed": ("床", "一张宽大的床，铺着拼布被子。今晚有人能睡个好觉了。"),
        "refrigerator": ("冰箱", "嗡嗡作响的冰箱，一块水晶让每层隔板都凉丝丝的。牛奶放好几天也不会坏。"),
        "carpet": ("地毯", "厚实的羊毛地毯，镶着一圈红边。光着脚踩上去最舒服。"),
        "potted": ("盆栽", "木盆里种着一株小苗，每天早上都朝着窗户探出身子。"),
        "chair": ("椅子", "结实的橡木椅子，配一个羊毛坐垫，坐下来聊多久都不累。"),
        "book": ("书", "白桦木封面的书，书页还是空白的，正等着一个故事。"),
        "alarmClock": ("闹钟", "小小的闹钟，水晶表盘在黑暗里微微发光。滴答，滴答。"),
        "penContainer": ("笔筒", "白桦木做的笔筒，插满了钢笔和铅笔，书桌一下子整齐多了。"),
        "mirror": ("镜子", "橡木框的圆镜子，谁照一照都会不自觉地笑一下。"),
        "lamp": ("台灯", "以黄水晶为芯的台灯，让整个房间都亮起黄昏般的光。"),
        "duckToy": ("小鸭玩偶", "黄色的羊毛小鸭，捏一下就会吱吱叫。"),
        "mouseToy": ("老鼠玩偶", "灰色的羊毛小老鼠，拖着长长的尾巴。猫咪可要当心了。"),
        "bearToy": ("小熊玩偶", "软绵绵的小熊，纽扣做的眼睛，是家里最会倾听的伙伴。"),
    },
    "AR": {
        "coin": ("عملة", "عملة لامعة صقلها البحر. لا أحد يبيع شيئًا على الجزر، لكنّ وجودها في الجيب يبعث على الطمأنينة."),
        "key": ("مفتاح", "مفتاح نحاسي قديم علت أسنانَه خضرة. يفتح صندوقًا واحدًا مغلقًا."),
        "oakWood": ("خشب البلوط", "ألواح ثقيلة داكنة من خشب البلوط، متينة تصلح للأرجل والإطارات."),
        "birchWood": ("خشب البتولا", "خشب بتولا فاتح وخفيف، سهل القطع والثني."),
        "whiteCrystal": ("بلورة بيضاء", "بلورة صافية باردة كزجاج البحر، تلتقط كلّ ذرّة من الضوء."),
        "yellowCrystal": ("بلورة صفراء", "بلورة دافئة يتوهّج في داخلها ضوء خافت، كشمعة خلف ورق."),
        "redCrystal": ("بلورة حمراء", "بلورة حمراء قانية تبقى دافئة في راحة اليد."),
        "wool": ("صوف", "لفّة من الصوف المغزول الناعم، تفوح منها رائحة خفيفة للغنم والمطر."),
        "bed": ("سرير", "سرير واسع تحت لحاف مرقّع. الليلة سينام أحدهم نومًا هانئًا."),
        "refrigerator": ("ثلاجة", "ثلاجة تطنّ بهدوء، وبلورة تبرّد رفوفها. يبقى الحليب فيها طازجًا أيامًا."),
        "carpet": ("سجادة", "سجادة صوفية سميكة بحافة حمراء، تحبّها الأقدام الحافية."),
        "potted": ("نبتة في أصيص", "نبتة صغيرة في أصيص خشبي، تميل نحو النافذة كلّ صباح."),
        "chair": ("كرسي", "كرسي متين من خشب البلوط عليه وسادة من الصوف، مثالي للأحاديث الطويلة."),
        "book": ("كتاب", "كتاب بغلاف من خشب البتولا، صفحاته ما زالت بيضاء تنتظر حكاية."),
        "alarmClock": ("منبّه", "منبّه صغير بوجه من البلّور يضيء في الظلام. تِك، تَك."),
        "penContainer": ("حامل أقلام", "كوب من خشب البتولا ملأته الأقلام، وها هو المكتب يبدو أكثر ترتيبًا."),
        "mirror": ("مرآة", "مرآة مستديرة بإطار من البلوط، كلّ من ينظر فيها يبتسم قليلًا."),
        "lamp": ("مصباح", "مصباح قلبه بلورة صفراء، يملأ الغرفة بضوء المساء."),
        "duckToy": ("بطّة لعبة", "بطّة صفراء من الصوف تصدر صريرًا حين تضغط عليها."),
        "mouseToy": ("فأر لعبة", "فأر رمادي صغير من الصوف بذيل طويل. حذارِ أيتها القطط!"),
        "bearToy": ("دبدوب", "دبّ ناعم بعينين من الأزرار، أفضل من يصغي في البيت."),
    },
}

# Each story: nine fragments, read in order; the whole text is three paragraphs of three.
STORIES = {
    "EN": {
        "horseStory": [
            "A little wooden horse stood on the windowsill.",
            "Its mane was painted the colour of wheat.",
            "Every evening a child rode it across the kitchen floor.",
            "One winter, one of its legs snapped off.",
            "The child cried until the lamp went out.",
            "In the morning Grandfather sat at the table with glue and a small knife.",
            "He carved a new leg from a piece of driftwood.",
            "It was paler than the others, and a little too long.",
            "The horse limped a bit after that, and the child loved it all the more.",
        ],
        "helpStory": [
            "The storm came in the night and took the boat.",
            "I woke on a beach I did not know.",
            "With a stick I wrote HELP in the sand.",
            "By noon the tide had washed it away.",
            "So I wrote it again, bigger, and higher up the beach.",
            "No ship came. A gull came, and sat on the H.",
            "I laughed for the first time in days.",
            "Then I stopped writing and started building.",
            "A shelter, a fire, a raft. The help was me, all along.",
        ],
        "breadStory": [
            "Every Sunday, before sunrise, Mother baked bread.",
            "When I woke, the whole house smelled warm.",
            "She always let me knead the last loaf myself.",
            "Mine always came out lopsided.",
            "She put it in the middle of the table anyway.",
            "\u201cThe crooked ones taste best,\u201d she said.",
            "Years later I baked alone, far from that kitchen.",
            "The loaf came out lopsided.",
            "I put it in the middle of the table, and it tasted best.",
        ],
    },
    "CN": {
        "horseStory": [
            "窗台上立着一匹小木马。",
            "它的鬃毛漆成了麦穗的颜色。",
            "每天傍晚，一个孩子都骑着它穿过厨房。",
            "有一年冬天，木马的一条腿断了。",
            "孩子一直哭，哭到灯都熄了。",
            "第二天一早，爷爷拿着胶水和小刀坐到桌边。",
            "他用一块浮木削出了一条新腿。",
            "新腿的颜色比别的浅，还长了那么一点点。",
            "从那以后，木马走起来有点跛，孩子却更爱它了。",
        ],
        "helpStory": [
            "夜里来了一场风暴，把船卷走了。",
            "醒来时，我躺在一片陌生的沙滩上。",
            "我用树枝在沙子上写下“救命”。",
            "还没到中午，潮水就把字冲没了。",
            "于是我又写了一遍，写得更大，离海更远。",
            "船没有来。来了一只海鸥，落在那个“救”字上。",
            "这么多天来，我第一次笑出了声。",
            "后来我不再写字，而是动手搭建。",
            "棚屋、篝火、木筏。原来能救我的，一直是我自己。",
        ],
        "breadStory": [
            "每个星期天，天还没亮，妈妈就开始烤面包。",
            "我醒来时，整间屋子都是暖暖的香气。",
            "最后一个面团，她总让我自己来揉。",
            "我揉的面包总是歪歪扭扭的。",
            "可她还是把它摆在餐桌正中间。",
            "“歪的最好吃。”她说。",
            "很多年后，我在离那间厨房很远的地方，一个人烤面包。",
            "面包出炉了，还是歪歪扭扭的。",
            "我把它摆在餐桌正中间，它果然最好吃。",
        ],
    },
    "AR": {
        "horseStory": [
            "على حافة النافذة وقف حصان خشبي صغير.",
            "كان عُرفه مطليًّا بلون القمح.",
            "في كلّ مساء كان طفل يمتطيه عبر أرض المطبخ.",
            "وفي أحد الشتاءات انكسرت إحدى قوائمه.",
            "بكى الطفل حتى انطفأ المصباح.",
            "وفي الصباح جلس الجدّ إلى الطاولة ومعه الغراء وسكين صغيرة.",
            "نحت قائمة جديدة من قطعة خشب جرفها البحر.",
            "كانت أفتح لونًا من أخواتها، وأطول قليلًا.",
            "صار الحصان يعرج قليلًا بعد ذلك، وازداد الطفل حبًّا له.",
        ],
        "helpStory": [
            "جاءت العاصفة في الليل وأخذت القارب.",
            "استيقظت على شاطئ لا أعرفه.",
            "كتبت على الرمل بعصًا: «النجدة».",
            "وقبل الظهر كان المدّ قد محاها.",
            "فكتبتها من جديد، أكبر، وأبعد عن الماء.",
            "لم تأتِ سفينة. جاء نورس وحطّ على أوّل حرف.",
            "ضحكت لأوّل مرّة منذ أيام.",
            "ثمّ كففت عن الكتابة وبدأت أبني.",
            "كوخًا، ونارًا، وطوفًا. كانت النجدة أنا، منذ البداية.",
        ],
        "breadStory": [
            "كانت أمّي تخبز الخبز كلّ يوم أحد قبل شروق الشمس.",
            "حين أستيقظ، يكون البيت كلّه عابقًا بالدفء.",
            "كانت تتركني أعجن الرغيف الأخير بنفسي.",
            "وكان رغيفي يخرج مائلًا دائمًا.",
            "ومع ذلك كانت تضعه في وسط المائدة.",
            "«المائل أطيبها»، كانت تقول.",
            "بعد سنوات صرت أخبز وحدي، بعيدًا عن ذلك المطبخ.",
            "خرج الرغيف مائلًا.",
            "وضعته في وسط المائدة، فكان أطيبها.",
        ],
    },
}
STORY_TYPES = {"horseStory": 0, "helpStory": 1, "breadStory": 2}

TEXTS = {
    "EN": {
        "bag": "Bag", "story": "Stories", "skin": "Skins", "settings": "Settings", "music": "Music",
        "sound": "Sound", "rightHand": "Right-hand mode", "language": "Language", "synthesis": "Put together",
        "storyDefaultDescription": "No fragments of this dream yet. Explore the islands to find them.",
        "selectFragmentDescription": "Tap a piece to read it. Find every piece to put the whole dream together.",
        "getFragment": "You found a dream fragment!", "getArticle": "You found something!",
        "boxTitle": "Treasure Box", "open": "Open", "make": "Make", "accept": "Take all", "confirm": "Great!",
        "boxUsedTip": "This box is empty. You have already opened it.",
        "noviceMove": "Tap the arrows to walk", "noviceRevoke": "Undo your last move",
        "noviceReset": "Start this island again", "noviceFragment": "Dream fragments tell stories: find them all",
        "notification": "", "emptyBag": "Your bag is empty. What you find on the islands and in boxes is kept here.",
        "logo": "logo_en",
    },
    "CN": {
        "bag": "背包", "story": "故事", "skin": "皮肤", "settings": "设置", "music": "音乐",
        "sound": "音效", "rightHand": "右手模式", "language": "语言", "synthesis": "拼合",
        "storyDefaultDescription": "这个梦还没有找到碎片，去岛上找找吧。",
        "selectFragmentDescription": "点一块碎片，读读上面的内容。集齐全部碎片，就能拼出完整的梦。",
        "getFragment": "获得一块梦境碎片！", "getArticle": "获得新物品！",
        "boxTitle": "宝箱", "open": "打开", "make": "制作", "accept": "全部收下", "confirm": "太好了！",
        "boxUsedTip": "这个宝箱已经打开过了，里面空空如也。",
        "noviceMove": "点击方向键走动", "noviceRevoke": "撤销上一步",
        "noviceReset": "让这座小岛重新开始", "noviceFragment": "梦境碎片里藏着故事，把它们都找齐吧",
        "notification": "", "emptyBag": "背包还是空的。在岛上和宝箱里找到的东西都会放在这里。", "logo": "logo_cn",
    },
    "AR": {
        "bag": "الحقيبة", "story": "الحكايات", "skin": "الأزياء", "settings": "الإعدادات", "music": "الموسيقى",
        "sound": "المؤثرات الصوتية", "rightHand": "وضع اليد اليمنى", "language": "اللغة", "synthesis": "تجميع",
        "storyDefaultDescription": "لم تعثر بعدُ على أيّ شظيّة من هذا الحلم. استكشف الجزر لتجدها.",
        "selectFragmentDescription": "المس قطعة لتقرأها. اجمع القطع كلّها ليكتمل الحلم.",
        "getFragment": "وجدتَ شظيّة حلم!", "getArticle": "وجدتَ شيئًا جديدًا!",
        "boxTitle": "صندوق الكنز", "open": "افتح", "make": "اصنع", "accept": "خذ الكلّ", "confirm": "رائع!",
        "boxUsedTip": "هذا الصندوق فارغ، فقد فتحته من قبل.",
        "noviceMove": "المس الأسهم لتمشي", "noviceRevoke": "تراجع عن خطوتك الأخيرة",
        "noviceReset": "ابدأ هذه الجزيرة من جديد", "noviceFragment": "شظايا الأحلام تروي حكايات: اجمعها كلّها",
        "notification": "", "emptyBag": "حقيبتك فارغة. ما تجده على الجزر وفي الصناديق يُحفظ هنا.",
        "logo": "logo_ar",
    },
}
TEXT_FIELDS = ["bag", "story", "skin", "settings", "music", "sound", "rightHand", "language", "synthesis",
               "storyDefaultDescription", "selectFragmentDescription", "getFragment", "getArticle",
               "boxTitle", "open", "make", "accept", "confirm", "boxUsedTip", "noviceMove", "noviceRevoke",
               "noviceReset", "noviceFragment", "notification", "emptyBag", "logo"]


def article_data(lang):
    out = {}
    for field, kind, item_type in KINDS:
        name, description = ITEMS[lang][field]
        out[field] = {
            "id": kind, "itemName": name, "description": description, "held": 0, "itemType": item_type,
            "uiIndex": 0, "materials": [{"id": m, "quantity": q} for m, q in RECIPES.get(field, [])],
            "imageIndex": kind,
        }
    return out


def plot_data(lang):
    joiner = "" if lang == "CN" else " "
    out = {}
    for field, story_type in STORY_TYPES.items():
        parts = STORIES[lang][field]
        assert len(parts) == 9, (lang, field)
        paragraphs = [joiner.join(parts[i:i + 3]) for i in range(0, 9, 3)]
        out[field] = {
            "completeStory": "`hh`".join(paragraphs),
            "dreamFragmentTypes": story_type,
            "imageIndex": story_type,
            "dreamFragmentInfos": [{"id": i + 1, "content": text, "type": story_type} for i, text in enumerate(parts)],
        }
    return out


def language_data(lang):
    return {field: TEXTS[lang][field] for field in TEXT_FIELDS}


def outputs():
    for lang in LANGS:
        yield os.path.join("assets", "collection", "Article_%s.json" % lang), article_data(lang)
        yield os.path.join("assets", "collection", "PlotData_%s.json" % lang), plot_data(lang)
        yield os.path.join("assets", "language", "Language_%s.json" % lang), language_data(lang)


def main(argv):
    check = "--check" in argv
    stale = []
    for rel, data in outputs():
        text = json.dumps(data, ensure_ascii=False, indent=2) + "\n"
        path = os.path.join(ROOT, rel)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(rel)
            except OSError:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if stale:
        print("out of date: " + ", ".join(stale) + " (run tools/collection/make_catalogue.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
